#pragma once
// Named 64-bit counters (the game uses PLAYER_CASH), each saved as "Resource_" + id in the preference store.
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Event.h"
#include "game/core/SceneSingleton.h"

namespace ZDGameplay {

class ResourcesManager : public ZDCore::Utils::SceneSingleton<ResourcesManager> {
public:
    /// The one resource the game uses: the cash vomited pieces earn and the shop spends.
    static constexpr const char* PLAYER_CASH = "PLAYER_CASH";
    static constexpr const char* PREFS_RESOURCE = "Resource_";
    using StringLongDelegate = eng::Delegate<const std::string&, int64_t>;
    static inline eng::Event<const std::string&, int64_t> ResourceValueChanged;

    /// Reads the saved value and announces it. Registering an id twice throws std::invalid_argument.
    void RegisterResource(const std::string& resourceId);
    bool IsRegistered(const std::string& resourceId) const { return m_resourcesValues.count(resourceId) != 0; }
    /// The current value; an unregistered id throws std::out_of_range.
    int64_t GetResource(const std::string& resourceId) const;
    void Add(const std::string& resourceId, int64_t value);
    void OverrideValue(const std::string& resourceId, int64_t newValue);
    /// False (and nothing changes) when the value is below the cost.
    bool Purchase(const std::string& resourceId, int64_t cost);
    bool CanAfford(const std::string& resourceId, int64_t cost) const { return GetResource(resourceId) >= cost; }
    static void SendResourceValueChanged(const std::string& resource, int64_t newValue) {
        ResourceValueChanged.Send(resource, newValue);
    }

private:
    void Store(const std::string& resourceId, int64_t value);
    std::map<std::string, int64_t> m_resourcesValues;
};

}  // namespace ZDGameplay
