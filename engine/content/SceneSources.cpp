/*
 * Keeps one table of sources for the whole process, keyed by kind, and answers for a scene name by
 * asking each claim in turn. The first source that claims the name supplies the maker, which the
 * caller steps itself or MakeNow runs to the end.
 */
#include "engine/content/SceneSources.h"

#include <map>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"

namespace eng {

namespace {
struct Source {
    SceneSources::Claim claim;
    SceneSources::Maker maker;
};
std::map<std::string, Source>& Table() {
    static std::map<std::string, Source> t;
    return t;
}
const Source* Claimant(const std::string& name) {
    // The map walks kinds in key order, so of two sources claiming one name the lower key wins,
    // whatever the order of registration.
    for (const auto& [kind, source] : Table())
        if (source.claim && source.claim(name)) return &source;
    return nullptr;
}
}  // namespace

void SceneSources::Register(const std::string& kind, Claim claim, Maker maker) {
    Table()[kind] = Source{std::move(claim), std::move(maker)};
}

void SceneSources::Unregister(const std::string& kind) { Table().erase(kind); }

bool SceneSources::Claimed(const std::string& name) { return Claimant(name) != nullptr; }

std::unique_ptr<SceneMaker> SceneSources::Make(const std::string& name) {
    const Source* source = Claimant(name);
    return source && source->maker ? source->maker(name) : nullptr;
}

bool SceneSources::MakeNow(const std::string& name, content::Json& out, ContentReport& report) {
    std::unique_ptr<SceneMaker> maker = Make(name);
    if (!maker) {
        report.Add(name, "", "no scene source makes this scene");
        return false;
    }
    while (!maker->Step(-1.0)) {
    }
    return maker->Take(out, report);
}

}  // namespace eng
