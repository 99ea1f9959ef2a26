#pragma once
// The boot scene's audio holder: the mixer with its groups and four snapshots, the sound list, and
// the sound service it starts when the boot component reaches audio in its order.
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Behaviour.h"
#include "game/core/services/ServiceStarter.h"
#include "game/presentation/audio/AudioManager.h"

namespace ZDAudio {

class AudioInterface : public eng::Behaviour, public AudioManager::IDelegate, public ZDCore::ServiceStarter {
public:
    void StartService() override;
    void Reflect(eng::FieldVisitor& v) override;
    void OnDestroy() override { m_manager.reset(); }

    eng::AudioMixer* GetAudioMixer() override { return &m_mixer; }
    int GetAllSnapshot() override { return m_mixer.FindSnapshot(m_allSnapshot).Index(); }
    int GetNoneSnapshot() override { return m_mixer.FindSnapshot(m_noneSnapshot).Index(); }
    int GetMusicSnapshot() override { return m_mixer.FindSnapshot(m_musicSnapshot).Index(); }
    int GetSFXSnapshot() override { return m_mixer.FindSnapshot(m_sfxSnapshot).Index(); }
    AudioSoundList* GetAudioSoundList() override { return m_soundList.Get(); }
    AudioManager* Manager() const { return m_manager.get(); }

    eng::AudioMixer m_mixer{"GameMixer"};
    std::string m_allSnapshot = "All", m_noneSnapshot = "None", m_musicSnapshot = "Music", m_sfxSnapshot = "SFX";
    eng::AssetRef<AudioSoundList> m_soundList;

private:
    std::unique_ptr<AudioManager> m_manager;
};

}  // namespace ZDAudio
