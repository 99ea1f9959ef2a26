#pragma once
// The music of the screens: the menu loop (MusicMenu) over the start, level-select and end-of-level
// screens, the town loop (MusicMain) in play, on the music channel. It follows the player's music
// setting (stopped while off, from the top when on again) and fades each new loop in.
#include <cstdint>
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"

namespace eng {
class AudioSource;
}

namespace ZDAudio {

class GameMusic : public eng::Behaviour {
public:
    enum class Track { NONE = 0, MENU = 1, TOWN = 2 };
    /// Frames a screen must stay on top before its loop starts: the start screen gives way to the
    /// game screen on its first frame, and its loop would only be cut off.
    static constexpr int SETTLE_FRAMES = 2;

    /// The loop the current screen wants: TOWN on the game screen, MENU on any other, NONE
    /// without a screen.
    static Track WantedTrack();
    /// Answers WantedTrack: installed by the screens' owner (ScreenManager), which sits above the
    /// sound; none installed means no screen.
    static inline std::function<Track()> s_screenTrack;
    Track Playing() const { return m_playing; }

    void LateUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_fadeInTime = 0.8f;  ///< seconds a new loop takes to reach its volume

private:
    void Start(Track track);
    eng::FrameTask FadeIn(eng::Ref<eng::AudioSource> source, float volume, float time);
    eng::TaskHandle m_fade;
    Track m_playing = Track::NONE;
    Track m_pending = Track::NONE;
    int m_pendingFrames = 0;
    int64_t m_starts = 0;
};

}  // namespace ZDAudio
