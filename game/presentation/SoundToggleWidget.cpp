/*
 * Flips the audio service's music setting on a press and shows the object that matches it. Refresh
 * reads the state back from the service instead of keeping its own copy. It runs at Start and
 * after a press, so a change made elsewhere shows only at the next of these.
 */
#include "game/presentation/SoundToggleWidget.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/Umbrella.h"

namespace ZDCore::UI {

void SoundToggleWidget::Start() {
    Refresh();
}

void SoundToggleWidget::OnMusicTooglePressed() {
    if (IAudioService* audio = Umbrella::Audio()) {
        const bool on = !audio->MusicEnabled();
        audio->SetMusicEnabled(on);
        // Effects take the new music value, not the inverse of their own: with music on and
        // effects off, a press leaves both off.
        if (!m_musicOnly) audio->SetSFXEnabled(on);
    }
    Refresh();
}

void SoundToggleWidget::Refresh() {
    IAudioService* audio = Umbrella::Audio();
    // Without an audio service this counts as music off.
    const bool music = audio && audio->MusicEnabled();
    if (eng::GameObject* on = m_on.Get()) on->SetActive(music);
    if (eng::GameObject* off = m_off.Get()) off->SetActive(!music);
}

void SoundToggleWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_on", m_on);
    v.Field("m_off", m_off);
    v.Field("m_musicOnly", m_musicOnly);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::SoundToggleWidget)
    .Method("OnMusicTooglePressed", &ZDCore::UI::SoundToggleWidget::OnMusicTooglePressed);
