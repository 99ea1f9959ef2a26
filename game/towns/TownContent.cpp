/*
 * Writes the material documents first, then runs one generator per level to its end and stores the
 * scene and ground texts it gives. Each write goes through one helper, and the first failure stops
 * the run with the earlier files left in place.
 */
#include "game/towns/TownContent.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/towns/SceneText.h"
#include "game/towns/TownGenerator.h"
#include "game/towns/TownPlan.h"

namespace towns {

namespace {

bool WriteText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the test below also sees a late write failure. A folder that
    // could not be made shows up here too, since ec is not read.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool WriteTownContent(const std::string& dir, int lastLevel, std::string& error) {
    const std::filesystem::path root(dir);
    for (const auto& [name, colour] : PropMaterials()) {
        nlohmann::ordered_json material = {
            {"type", "Material"},
            {"fields", {{"m_shader", "Lit"}, {"m_color", colour}, {"m_smoothness", 0.2}}}};
        if (!WriteText(root / "Materials" / (name + ".json"), DocumentText(material), error)) return false;
    }
    for (int level = 1; level <= lastLevel; ++level) {
        TownGenerator gen({level, 0});
        while (!gen.Step(1000.0)) {
        }
        if (!WriteText(root / "Scenes" / (gen.SceneName() + ".json"), gen.SceneText(), error)) return false;
        if (!WriteText(root / (gen.GroundModelName() + ".gltf"), gen.GroundModelText(), error)) return false;
    }
    return true;
}

}  // namespace towns
