#pragma once
// The HUD counter of a named resource (PLAYER_CASH): counts to each new value, with thousands
// separators.
#include <string>

#include "game/economy/CountingWidget.h"
#include "game/util/Subscriptions.h"

namespace ZDGameplay {

class ResourcesWidget : public CountingWidget {
public:
    /// Animated: when the value changes the count restarts from the old target (shown at once).
    /// Not animated: the shown value jumps.
    void SetValue(int64_t newValue, bool animate);
    /// Handler of ResourcesManager::ResourceValueChanged; other resources are ignored.
    void HandleResourceChanged(const std::string& resource, int64_t newAmmount);
    /// Prefix, the number with thousands separators, suffix.
    std::string FormatValue(int64_t value) const override;
    const std::string& Resource() const { return m_resource; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    std::string m_resourcePrefix;
    std::string m_resourceSuffix;
    std::string m_resource;
    /// Ticks the sound list's TallyTick while counting (the HUD's cash; not a second copy of it).
    bool m_tallySound = false;

private:
    Subscriptions m_subscriptions;
    void OnCountingStep(bool up) override;
};

}  // namespace ZDGameplay
