#include "game/economy/ResourcesWidget.h"

#include "engine/base/Format.h"
#include "engine/content/TypeRegistry.h"
#include "game/economy/ResourcesManager.h"
#include "game/presentation/audio/GameSounds.h"

namespace ZDGameplay {

std::string ResourcesWidget::FormatValue(int64_t value) const {
    return m_resourcePrefix + eng::Format::Thousands(value) + m_resourceSuffix;
}

void ResourcesWidget::Awake() {
    m_subscriptions.Add(ResourcesManager::ResourceValueChanged, eng::Bind(this, &ResourcesWidget::HandleResourceChanged));
    // A widget made before its resource is registered shows 0 and takes the value the registration
    // announces.
    ResourcesManager* resources = ResourcesManager::Instance();
    SetValue(resources && resources->IsRegistered(m_resource) ? resources->GetResource(m_resource) : 0,
             false);
}

// The count runs while the widget is enabled: started with it, and again when a hidden screen
// shows it once more (deactivation ends a behaviour's tasks).
void ResourcesWidget::OnEnable() {
    StartTask(Count());
}

void ResourcesWidget::OnDisable() {
    StopAllTasks();
}

void ResourcesWidget::OnDestroy() {
    m_subscriptions.Clear();
}

void ResourcesWidget::HandleResourceChanged(const std::string& resource, int64_t newAmmount) {
    if (resource != m_resource) return;
    SetValue(newAmmount, true);
}

void ResourcesWidget::SetValue(int64_t newValue, bool animate) {
    if (animate) {
        if (newValue != m_value) {
            m_followValue = m_value;
            ShowValue(m_value);
        } else {
            ShowFollowValue();
        }
    } else {
        m_followValue = newValue;
        ShowFollowValue();
    }
    m_value = newValue;
}

void ResourcesWidget::OnCountingStep(bool up) {
    (void)up;
    // A step every m_valueDelay; the tick's own limit spaces the ticks out.
    if (m_tallySound) ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::TALLY_TICK);
}

void ResourcesWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_currentValue", m_text);
    v.Field("m_resourcePrefix", m_resourcePrefix);
    v.Field("m_resourceSuffix", m_resourceSuffix);
    ReflectCounting(v);
    v.Field("m_resource", m_resource);
    v.Field("m_tallySound", m_tallySound);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ResourcesWidget);
