#pragma once
// The pop-ups' and widgets' button sounds: a sound-list clip on the effects channel, no delay,
// forced, not looping, pitch 1.
namespace ZDCore::UI {

enum class ButtonSound { POSITIVE, NEGATIVE, TALK };

/// Plays the clip through the audio service; nothing without one.
void PlayButtonSound(ButtonSound sound);

}  // namespace ZDCore::UI
