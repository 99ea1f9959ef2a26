/*
 * Maps a button sound to a clip and plays it, taking the clip from the audio service's sound list
 * when there is one and from a fixed resource path otherwise. Both routes use the same playback
 * arguments.
 */
#include "game/presentation/ButtonSound.h"

#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/presentation/audio/AudioSoundList.h"

namespace ZDCore::UI {

void PlayButtonSound(ButtonSound sound) {
    IAudioService* audio = Umbrella::Audio();
    if (!audio) return;
    if (ZDAudio::AudioSoundList* list = audio->GetSoundList()) {
        // TALK has no test of its own: whatever is neither POSITIVE nor NEGATIVE gets the Talk
        // clip, here and in the path fallback.
        const ZDAudio::AudioClipReference& clip = sound == ButtonSound::POSITIVE   ? list->ButtonPositive
                                                  : sound == ButtonSound::NEGATIVE ? list->ButtonNegative
                                                                                   : list->Talk;
        Zandro::PlaySFX(clip, 0.0f, true, false, nullptr, 2, 1.0f);
        return;
    }
    // Without a sound list the clips are named by their resource paths.
    const char* path = sound == ButtonSound::POSITIVE   ? "Audio/ButtonPositive"
                       : sound == ButtonSound::NEGATIVE ? "Audio/ButtonNegative"
                                                        : "Audio/Talk";
    Zandro::PlaySFX(path, 0.0f, true, false, nullptr, 2, 1.0f);
}

}  // namespace ZDCore::UI
