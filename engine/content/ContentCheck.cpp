#include "engine/content/ContentCheck.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

bool CheckContentFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "%s: /: not a folder\n", dir.c_str());
        return false;
    }
    int problems = 0, files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            (void)nlohmann::json::parse(ss.str());
        } catch (const nlohmann::json::parse_error& e) {
            std::fprintf(stderr, "%s: /: %s\n", entry.path().string().c_str(), e.what());
            ++problems;
        }
    }
    std::fprintf(stderr, "content check: %d file(s), %d problem(s)\n", files, problems);
    return problems == 0;
}

}  // namespace eng
