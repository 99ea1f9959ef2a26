/*
 * Keeps each enabled listener known to the current audio system; without one, enabling and
 * disabling do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/content/TypeRegistry.h"

namespace eng {

ZD_REGISTER_TYPE(AudioListener);

void AudioListener::OnEnable() {
    if (AudioSystem* s = AudioSystem::Current()) s->AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* s = AudioSystem::Current()) s->RemoveListener(this);
}

}  // namespace eng
