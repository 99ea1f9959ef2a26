/*
 * Makes sure a configuration directory exists, reporting failure through the log and the return
 * value.
 */
#include "game/util/GenericConfig.h"

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace ZDGameplay::detail {

bool EnsureConfigDirectory(const std::string& directory) {
    if (directory.empty()) {
        eng::Log::Error("GenericConfig: no directory given");
        return false;
    }
    std::filesystem::path path(directory);
    if (path.is_relative()) path = std::filesystem::path(eng::Resources::ContentRoot()) / path;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    // The outcome is read from ec, since create_directories also returns false, without an error,
    // when there was nothing left to create.
    std::filesystem::create_directories(path, ec);
    if (ec) {
        eng::Log::Error("GenericConfig: cannot create '" + path.string() + "': " + ec.message());
        return false;
    }
    return true;
}

}  // namespace ZDGameplay::detail
