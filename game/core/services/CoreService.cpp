/*
 * Keeps install, boot and session statistics in the save store and hands it save requests stamped
 * with steady-clock seconds. RecordBoot works through the Get and Set wrappers, which return
 * defaults or do nothing without a store. A save that SaveBucketData leaves pending is finished by
 * Tick on a later frame.
 */
#include "game/core/services/CoreService.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <random>

#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "game/presentation/TimeUtils.h"

namespace ZDCore {

void CoreService::RecordBoot() {
    if (!m_store) return;
    const std::string version = eng::Application::Version();
    if (GetString("original_install_version", "", "").empty()) {
        SetString("original_install_version", version, "");
        SetLong("stats_install_time", TimeUtils::GetEpochTimeSeconds(), "");
    }
    // A changed version zeroes its two counts before the increments below, so its first boot ends
    // with both at 1.
    if (GetString("current_install_version", "", "") != version) {
        SetString("current_install_version", version, "");
        SetInt("stats_boot_count_this_version", 0, "");
        SetInt("stats_session_count_this_version", 0, "");
    }
    // Counts read from an edited or damaged file may sit at the top of the range: they stay there.
    auto count = [this](const char* key) {
        const int v = GetInt(key, 0, "");
        SetInt(key, v < std::numeric_limits<int>::max() ? v + 1 : v, "");
    };
    count("stats_boot_count");
    count("stats_boot_count_this_version");
    count("stats_session_count");
    count("stats_session_count_this_version");
    if (VendorId().empty()) {
        // A random id per install, kept in the device bucket (RFC 4122 version 4 layout).
        static const char* HEX = "0123456789abcdef";
        std::random_device device;  // not the seeded game generator: ids must differ between installs
        std::string id;
        for (int i = 0; i < 32; ++i) {
            int nibble = static_cast<int>(device() & 15u);
            if (i == 12) nibble = 4;
            // Keeps the low two bits and sets the top one, so the digit is 8, 9, a or b: a drawn 6
            // becomes 8 | 2 = 10, written as a.
            if (i == 16) nibble = 8 | (nibble & 3);
            id += HEX[nibble];
            if (i == 7 || i == 11 || i == 15 || i == 19) id += '-';
        }
        SetString("vendor_id", id, "");
    }
}

double CoreService::SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void CoreService::SaveBucketData() {
    if (m_store) m_store->RequestSave(SteadyNow());
}

void CoreService::SaveMilestone() {
    if (m_store) m_store->RequestMilestone();
}

void CoreService::Tick() {
    // The clock is read only while a save is pending.
    if (m_store && m_store->HasRequestedSave()) m_store->Tick(SteadyNow());
}

void CoreService::RecordNewPlay() { SetInt("total_number_of_plays", GetInt("total_number_of_plays", 0, "") + 1, ""); }

std::string CoreService::DeviceLanguage() const {
    const char* lang = std::getenv("LANG");
    // An unset or empty LANG counts as en. The cut below turns en_GB.UTF-8 into en, and leaves a
    // one-letter value such as C whole.
    std::string l = lang && *lang ? lang : "en";
    return l.substr(0, 2);
}

eng::Canvas* CoreService::GetCanvas() const {
    return m_canvas.Get();
}
void CoreService::SetCanvas(eng::Canvas* canvas) {
    m_canvas = canvas;
}

}  // namespace ZDCore
