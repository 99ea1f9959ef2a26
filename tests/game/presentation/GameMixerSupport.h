#pragma once
// The sound service's delegate as the boot scene sets it up: the game's mixer (Master, Music, SFX and
// the four snapshots of content/Scenes/Boot.json) and the shipped sound list.
#include "engine/audio/AudioMixer.h"
#include "engine/content/Resources.h"
#include "game/presentation/audio/AudioManager.h"
#include "game/presentation/audio/AudioSoundList.h"

namespace audiotest {

struct GameMixerDelegate : ZDAudio::AudioManager::IDelegate {
    GameMixerDelegate() {
        mixer.AddGroup("Master");
        mixer.AddGroup("Music", "Master");
        mixer.AddGroup("SFX", "Master");
        mixer.AddSnapshot("All", {{"Music", -6}, {"SFX", 0}});
        mixer.AddSnapshot("None", {{"Music", -80}, {"SFX", -80}});
        mixer.AddSnapshot("Music", {{"Music", -6}, {"SFX", -80}});
        mixer.AddSnapshot("SFX", {{"Music", -80}, {"SFX", 0}});
    }
    eng::AudioMixer* GetAudioMixer() override { return &mixer; }
    int GetAllSnapshot() override { return 0; }
    int GetNoneSnapshot() override { return 1; }
    int GetMusicSnapshot() override { return 2; }
    int GetSFXSnapshot() override { return 3; }
    ZDAudio::AudioSoundList* GetAudioSoundList() override {
        return eng::Resources::Load<ZDAudio::AudioSoundList>("Configs/AudioSoundList");
    }
    eng::AudioMixer mixer{"GameMixer"};
};

}  // namespace audiotest
