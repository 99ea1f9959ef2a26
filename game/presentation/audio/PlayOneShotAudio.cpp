/*
 * Both entry points play through the same effects call with the same settings, and the
 * registration lets content bind to them by name.
 */
#include "game/presentation/audio/PlayOneShotAudio.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "game/util/ListExtensions.h"

namespace ZDAudio {

void PlayOneShotAudio::Play() { Zandro::PlayOneShotSFX(m_audio, 1.0f, 2, 1.0f); }

void PlayOneShotAudio::PlayRandom() {
    // Returning early keeps GetRandom from being asked to pick out of nothing.
    if (m_audioArray.empty()) return;
    Zandro::PlayOneShotSFX(ListExtensions::GetRandom(m_audioArray), 1.0f, 2, 1.0f);
}

void PlayOneShotAudio::Reflect(eng::FieldVisitor& v) {
    v.Field("m_audio", m_audio);
    v.Field("m_audioArray", m_audioArray);
}

ZD_REGISTER_TYPE(PlayOneShotAudio).Method("Play", &PlayOneShotAudio::Play).Method("PlayRandom", &PlayOneShotAudio::PlayRandom);

}  // namespace ZDAudio
