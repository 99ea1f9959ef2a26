// Opens the preference store on arbitrary file bytes, reads every key with every type, then checks
// that a save on whatever store resulted survives a reopen.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using eng::PreferenceStore;

namespace {

std::string g_dir;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void ClearFolder() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_dir, ec)) fs::remove_all(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where possible: every input saves with full syncs.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "zdfuzz-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    g_dir = pattern;
    // ZD_FUZZ_LOG=1 shows the store's log lines (when replaying a crash).
    eng::Log::SetEchoToStderr(getenv("ZD_FUZZ_LOG") != nullptr);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFolder();
    {
        std::ofstream out(fs::path(g_dir) / PreferenceStore::FILE_NAME, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The folder is writable, so the store must always open (reading the file or replacing it).
    Check(PreferenceStore::Open(g_dir));
    size_t seen = 0;
    for (const std::string& key : PreferenceStore::Keys()) {
        Check(PreferenceStore::HasKey(key));
        seen += static_cast<size_t>(PreferenceStore::GetInt(key, 1)) + PreferenceStore::GetString(key).size();
        const float f = PreferenceStore::GetFloat(key, 0.5f);
        seen += f == f ? 1 : 0;
    }
    (void)seen;

    const auto keys = PreferenceStore::Keys();
    if (!keys.empty()) PreferenceStore::DeleteKey(keys.front());
    PreferenceStore::SetString("fuzz.written", "value");
    const bool saved = PreferenceStore::Save();
    PreferenceStore::Close();
    Check(PreferenceStore::Open(g_dir));
    if (saved) {
        Check(PreferenceStore::GetString("fuzz.written") == "value");
        Check(keys.empty() || !PreferenceStore::HasKey(keys.front()) || keys.front() == "fuzz.written");
    }
    PreferenceStore::Close();

    // A save that failed leaves its changes pending; flush them into a scratch store so the next
    // input starts from nothing.
    if (PreferenceStore::HasUnsavedChanges()) {
        ClearFolder();
        PreferenceStore::Open(g_dir);
        PreferenceStore::DeleteAll();
        PreferenceStore::Close();
    }
    return 0;
}
