/*
 * Maps scene names to the functions that build them, in one table created on first use.
 */
#include "engine/runtime/CodeScenes.h"

#include <map>

namespace eng {
namespace {
std::map<std::string, CodeScenes::Builder>& Table() {
    static std::map<std::string, CodeScenes::Builder> t;
    return t;
}
}  // namespace

// Registering a name again replaces its builder.
void CodeScenes::Register(const std::string& name, Builder builder) { Table()[name] = std::move(builder); }

const CodeScenes::Builder* CodeScenes::Find(const std::string& name) {
    auto it = Table().find(name);
    // Points into the map, so adding other names leaves it valid.
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> CodeScenes::Names() {
    std::vector<std::string> n;
    for (const auto& [k, v] : Table()) n.push_back(k);
    return n;
}

}  // namespace eng
