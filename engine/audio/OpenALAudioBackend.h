#pragma once
// The OpenAL back end (OpenAL Soft on the desktop; the browser's OpenAL on the web).
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

/// Opens the default output device; null with the reason in `error` when there is none.
std::unique_ptr<AudioBackend> CreateOpenALAudioBackend(std::string* error);

}  // namespace eng
