#pragma once
// The core service: persistent values, usage statistics and the device id.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "game/core/savedata/SaveDataManager.h"

namespace eng {
class Canvas;
}

namespace ZDCore {

class CoreService {
public:
    explicit CoreService(SaveData::SaveDataManager* store) : m_store(store) {}
    SaveData::SaveDataManager* Store() const { return m_store; }

    int GetInt(const std::string& key, int def, const std::string& sub) const { return m_store ? m_store->GetInt(key, sub, def) : def; }
    void SetInt(const std::string& key, int v, const std::string& sub) { if (m_store) m_store->SetInt(key, sub, v); }
    bool GetBool(const std::string& key, bool def, const std::string& sub) const { return m_store ? m_store->GetBool(key, sub, def) : def; }
    void SetBool(const std::string& key, bool v, const std::string& sub) { if (m_store) m_store->SetBool(key, sub, v); }
    float GetFloat(const std::string& key, float def, const std::string& sub) const { return m_store ? m_store->GetFloat(key, sub, def) : def; }
    void SetFloat(const std::string& key, float v, const std::string& sub) { if (m_store) m_store->SetFloat(key, sub, v); }
    int64_t GetLong(const std::string& key, int64_t def, const std::string& sub) const { return m_store ? m_store->GetLong(key, sub, def) : def; }
    void SetLong(const std::string& key, int64_t v, const std::string& sub) { if (m_store) m_store->SetLong(key, sub, v); }
    std::string GetString(const std::string& key, const std::string& def, const std::string& sub) const {
        return m_store ? m_store->GetString(key, sub, def) : def;
    }
    void SetString(const std::string& key, const std::string& v, const std::string& sub) { if (m_store) m_store->SetString(key, sub, v); }
    void DeleteKey(const std::string& key, const std::string& sub) { if (m_store) m_store->DeleteKey(key, sub); }
    /// Saves now, or, within SaveDataManager::MIN_SAVE_INTERVAL of the last save, a little later.
    void SaveBucketData();
    /// A milestone (a haul, a purchase, a completed town): written at the end of this frame,
    /// off the main thread, whatever the interval.
    void SaveMilestone();
    /// Writes a save that SaveBucketData put off once its time has come (the boot component calls
    /// this every frame).
    void Tick();
    /// Seconds on the steady clock the saves are throttled by.
    static double SteadyNow();

    /// Counts a boot and a session (called once by the boot component); first boot: install time and
    /// versions, and a persisted random vendor id.
    void RecordBoot();
    /// One more play in the usage statistics.
    void RecordNewPlay();
    int BootCount() const { return GetInt("stats_boot_count", 0, ""); }
    const std::string VendorId() const { return GetString("vendor_id", "", ""); }
    /// Whether a connection is available to play; this build always plays offline.
    bool CheckCanPlay() const { return true; }
    bool IsInAirplaneMode() const { return false; }
    /// Whether the publishing services can be reached (purchases, feedback mail). This build has
    /// none to reach: false unless set (tests).
    bool HasInternetAccess() const { return m_internetAccess; }
    void SetInternetAccess(bool on) { m_internetAccess = on; }
    std::string DeviceLanguage() const;
    /// The advertising-identifier prompt, shown when it is due. Only phones have one: here it is
    /// never due, and `answered` (when given) runs at once.
    void TryShowIDFAUsingTimeBomb(const std::function<void()>& answered = nullptr) const {
        if (answered) answered();
    }

    /// The main UI canvas that screens and pop-ups go under (GameManager sets it); null before the
    /// core UI is up and once that canvas is destroyed.
    eng::Canvas* GetCanvas() const;
    void SetCanvas(eng::Canvas* canvas);

private:
    SaveData::SaveDataManager* m_store;
    eng::Ref<eng::Canvas> m_canvas;
    bool m_internetAccess = false;
};

}  // namespace ZDCore
