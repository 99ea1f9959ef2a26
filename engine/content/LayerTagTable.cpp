/*
 * Keeps one process-wide table of layer names, tags and ignored layer pairs. Queries go through
 * Loaded, which tries the content root's file once before the first answer; LoadText goes to State
 * directly, so an explicit load made first takes the place of that read. A load fills a separate
 * Table and replaces the shared one only when it added no problem to the report. The shared table
 * has no lock, so loads and resets must not run alongside queries.
 */
#include "engine/content/LayerTagTable.h"

#include <array>
#include <fstream>
#include <sstream>

#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"

namespace eng {

namespace {

struct Table {
    std::array<std::string, LayerTagTable::LAYER_COUNT> layers;
    std::vector<std::string> tags;
    std::vector<std::pair<int, int>> ignored;
    bool loaded = false;  ///< the content root's file was looked at
    uint32_t generation = 0;

    void BuiltIn() {
        layers = {};
        layers[0] = "Default";
        layers[1] = "UI";
        tags = {"Untagged"};
        ignored.clear();
    }
};

Table& State() {
    static Table t = [] {
        Table x;
        x.BuiltIn();
        return x;
    }();
    return t;
}

// Reads the content root's table the first time a name is asked for.
Table& Loaded() {
    Table& t = State();
    if (!t.loaded) {
        // Set before the read, so a missing or rejected file is not tried again on each query;
        // Reset clears it.
        t.loaded = true;
        std::string path = Resources::ContentRoot() + "/" + LayerTagTable::FILE_NAME;
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            ContentReport report;
            LayerTagTable::LoadText(ss.str(), path, report);
            report.LogErrors();
        }
    }
    return t;
}

}  // namespace

int LayerTagTable::NameToLayer(std::string_view name) {
    const Table& t = Loaded();
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // layer 2 in the built-in table.
    if (name.empty()) return -1;
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (t.layers[i] == name) return i;
    return -1;
}

const std::string& LayerTagTable::LayerToName(int layer) {
    static const std::string none;
    const Table& t = Loaded();
    if (layer < 0 || layer >= LAYER_COUNT) return none;
    // The reference points into the shared table, so its text can change when another table takes
    // effect.
    return t.layers[layer];
}

bool LayerTagTable::HasTag(std::string_view tag) {
    for (const auto& t : Loaded().tags)
        if (t == tag) return true;
    return false;
}

const std::vector<std::string>& LayerTagTable::Tags() { return Loaded().tags; }

const std::vector<std::pair<int, int>>& LayerTagTable::IgnoredCollisions() { return Loaded().ignored; }

uint32_t LayerTagTable::Generation() { return Loaded().generation; }

bool LayerTagTable::LoadFile(const std::string& path, ContentReport& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.Add(path, "", "cannot open the layer and tag table");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), path, report);
}

bool LayerTagTable::LoadText(std::string_view text, const std::string& file, ContentReport& report) {
    using content::Json;
    Table& state = State();
    // Set even if the text is then rejected: the table in effect stays, and later queries do not
    // read the content root's file.
    state.loaded = true;
    size_t before = report.Count();
    auto doc = content::ParseJson(text, file, report);
    if (!doc) return false;
    if (!doc->is_object()) {
        report.Add(file, "", "expected an object with \"layers\" and \"tags\"");
        return false;
    }
    Table t;
    t.loaded = true;
    // An unknown key counts as a problem, so a misspelt section name rejects the whole table.
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        if (it.key() != "layers" && it.key() != "tags" && it.key() != "collisions")
            report.Add(file, JsonPointerAppend("", it.key()), "unknown field");
    }
    auto names = [&](const char* key, size_t max, bool emptyAllowed, std::vector<std::string>& out) {
        auto it = doc->find(key);
        std::string at = JsonPointerAppend("", key);
        if (it == doc->end() || !it->is_array()) {
            report.Add(file, at, "expected an array of names");
            return;
        }
        if (it->size() > max) report.Add(file, at, "at most " + std::to_string(max) + " names");
        for (size_t i = 0; i < it->size() && i < max; ++i) {
            const Json& e = (*it)[i];
            std::string ea = at + "/" + std::to_string(i);
            if (!e.is_string()) {
                report.Add(file, ea, "expected a name");
                // The placeholder keeps positions aligned: a layer's number is its index, so
                // skipping a bad entry would shift the later ones.
                out.emplace_back();
                continue;
            }
            const auto& s = e.get_ref<const std::string&>();
            if (s.empty() && !emptyAllowed) report.Add(file, ea, "a tag name is empty");
            // Empty layer names may repeat, since they only mark unused numbers.
            for (const auto& prev : out)
                if (!s.empty() && prev == s) report.Add(file, ea, "'" + s + "' is listed twice");
            out.push_back(s);
        }
    };
    std::vector<std::string> layers;
    names("layers", LAYER_COUNT, true, layers);  // unused layers keep empty names
    names("tags", 1000, false, t.tags);
    if (layers.empty() || layers[0] != "Default") report.Add(file, "/layers/0", "layer 0 must be \"Default\"");
    if (t.tags.empty() || t.tags[0] != "Untagged") report.Add(file, "/tags/0", "the first tag must be \"Untagged\"");
    if (auto c = doc->find("collisions"); c != doc->end()) {
        auto layerOf = [&](const Json& e, const std::string& at) {
            // Searches the names just parsed, not the table in effect, so a pair can only use
            // layers listed in the same text.
            if (e.is_string())
                for (size_t i = 0; i < layers.size(); ++i)
                    if (!layers[i].empty() && layers[i] == e.get_ref<const std::string&>()) return int(i);
            report.Add(file, at, "expected the name of a listed layer");
            return -1;
        };
        auto ignore = c->is_object() ? c->find("ignore") : c->end();
        if (!c->is_object() || ignore == c->end() || !ignore->is_array() || c->size() != 1) {
            report.Add(file, "/collisions", "expected {\"ignore\": [[layer, layer], ...]}");
        } else {
            for (size_t i = 0; i < ignore->size(); ++i) {
                const Json& pair = (*ignore)[i];
                std::string at = "/collisions/ignore/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2) {
                    report.Add(file, at, "expected a pair of layer names");
                    continue;
                }
                int a = layerOf(pair[0], at + "/0"), b = layerOf(pair[1], at + "/1");
                if (a >= 0 && b >= 0) t.ignored.emplace_back(a, b);
            }
        }
    }
    // Compared with the count at entry, so problems the caller had already collected do not fail
    // this load.
    if (report.Count() != before) return false;
    // The new table started without the built-in names, so numbers past the end of the list stay
    // unnamed: a list of only "Default" leaves layer 1 empty.
    for (size_t i = 0; i < layers.size(); ++i) t.layers[i] = layers[i];
    t.generation = state.generation + 1;
    state = std::move(t);
    return true;
}

void LayerTagTable::Reset() {
    State().BuiltIn();
    State().loaded = false;
    // Counts on instead of restarting, so a reader that remembers a number sees the change: from 1
    // to 2 here, then 3 once the file loads again.
    ++State().generation;
}

}  // namespace eng
