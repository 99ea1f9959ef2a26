/*
 * Plays a click sound when a press lands on a selectable control, and turns spinner objects at a
 * steady rate. The button part polls the mouse each frame and asks the event system what is
 * selected, so controls need no wiring of their own. The spinner keeps one angle, advances it by
 * frame time and rebuilds the whole rotation from it.
 */
#include "game/presentation/AudioAutoButton.h"

#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/presentation/audio/AudioSoundList.h"

namespace ZDCore::UI {

void AudioAutoButton::LateUpdate() {
    IAudioService* audio = Umbrella::Audio();
    if (!audio || !audio->SFXEnabled()) return;
    ZDAudio::AudioSoundList* list = audio->GetSoundList();
    if (!list || list->AutoButton.audioClip.empty()) return;
    if (!eng::Input::GetMouseButtonDown(0)) return;
    eng::EventSystem* events = eng::EventSystem::Current();
    eng::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    if (!selected || !selected->GetComponent<eng::Selectable>() ||
        selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG))
        return;
    Zandro::PlayOneShotSFX(list->AutoButton, 1.0f, 2, 1.0f);
}

void Spinner::OnEnable() {
    m_angle = eng::Random::Range(0.0f, 360.0f);
    Apply();
}

void Spinner::Update() {
    m_angle += Speed * 360.0f * eng::Time::DeltaTime();
    // Wraps the angle so it stays small and keeps its float precision: 359 plus a step of 6 gives
    // 365, which becomes 5. Both signs are tested because a negative Speed counts downwards.
    if (m_angle >= 360.0f || m_angle <= -360.0f) m_angle = std::fmod(m_angle, 360.0f);
    Apply();
}

void Spinner::Apply() {
    // Sets the rotation outright instead of adding to it, so rounding errors do not build up in
    // the transform.
    GetTransform()->SetLocalRotation(eng::Quaternion::AngleAxis(-m_angle, m_axis));
}

void Spinner::Reflect(eng::FieldVisitor& v) {
    v.Field("Speed", Speed);
    v.Field("m_axis", m_axis);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::AudioAutoButton);
ZD_REGISTER_TYPE(ZDCore::UI::Spinner);
