/*
 * Checks the mixer, then creates the sound service it owns and passes itself in as the delegate
 * that supplies mixer, snapshots and sound list.
 */
#include "game/presentation/audio/AudioInterface.h"

#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"

namespace ZDAudio {

void AudioInterface::StartService() {
    std::string problem;
    // A mixer that fails the check is logged, and start-up still goes on.
    if (!m_mixer.Validate(&problem)) eng::Log::Error("audio mixer: " + problem, eng::LogName(this));
    m_manager = std::make_unique<AudioManager>();
    m_manager->Initialise(this);
}

void AudioInterface::Reflect(eng::FieldVisitor& v) {
    if (v.BeginRecord("m_mixer")) {
        m_mixer.Reflect(v);
        v.EndRecord();
    }
    v.Field("m_allSnapshot", m_allSnapshot);
    v.Field("m_noneSnapshot", m_noneSnapshot);
    v.Field("m_musicSnapshot", m_musicSnapshot);
    v.Field("m_sfxSnapshot", m_sfxSnapshot);
    v.Field("m_soundList", m_soundList);
}

ZD_REGISTER_TYPE(AudioInterface);

}  // namespace ZDAudio
