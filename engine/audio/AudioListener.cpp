#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace eng {

void AudioListener::OnEnable() {
    if (AudioSystem* s = AudioSystem::Current()) s->AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* s = AudioSystem::Current()) s->RemoveListener(this);
}

}  // namespace eng
