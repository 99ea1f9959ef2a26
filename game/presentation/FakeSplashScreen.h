#pragma once
// A placeholder splash over the game until the level is generated (LevelGeneratedEvent), so the
// player never sees the town half built. Tips to show while it waits are plain data (ToolTips).
// With a fade-out time it dissolves into the town over that time before it goes, passing touches
// through while it fades; without one it goes at once.
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"
#include "game/util/Subscriptions.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng

namespace ZDCore::UI {

/// Texts to show while loading.
struct ToolTips {
    std::vector<std::string> toolTips;
    void Reflect(eng::FieldVisitor& v) { v.Field("toolTips", toolTips); }
};

class FakeSplashScreen : public eng::Behaviour {
public:
    /// Sent when the splash has gone after the level was generated: the first frame from then on shows
    /// the town with nothing over it.
    static inline eng::Event<> Revealed;
    /// Fully opaque, and waiting for the level.
    void Awake() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::Text> m_loadingText;
    /// Shown in m_loadingText, one picked at random, when there are any.
    ToolTips m_toolTips;
    int m_fadeOutMs = 0;

private:
    void OnLevelGenerated();
    eng::FrameTask FadeOut();
    eng::Ref<eng::CanvasGroup> m_canvasGroup;
    ZDGameplay::Subscriptions m_subscriptions;
    bool m_revealing = false;  ///< the level is there: going away uncovers it
};

}  // namespace ZDCore::UI
