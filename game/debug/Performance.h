#pragma once
// The frame-rate overlay for testers: a static hub of performance events (the debug menu's toggles
// and the performance data collector meet there), the overlay's canvas built in code, glyph
// pre-caching for frame-rate texts, and a stand-alone frame counter for any UI text.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"
#include "game/debug/DebugBehaviour.h"

namespace eng {
class Font;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

namespace ZDDebug::Performance {

class PerformanceEvents {
public:
    static inline eng::Event<const std::string&> StartPerformanceDataCollectionEvent;
    static inline eng::Event<> StopPerformanceDataCollectionEvent;
    static inline eng::Event<bool> ActivateFPSEvent;
    static inline eng::Event<float> FPSValuesEvent;

    static void SendStartPerformanceDataCollectionEvent(const std::string& fileName) {
        StartPerformanceDataCollectionEvent.Send(fileName);
    }
    static void SendStopPerformanceDataCollectionEvent() { StopPerformanceDataCollectionEvent.Send(); }
    static void SendActivateFPSEvent(bool isFPSActivated) { ActivateFPSEvent.Send(isFPSActivated); }
    static void SendFPSValuesEvent(float fpsValue) { FPSValuesEvent.Send(fpsValue); }
};

class FontUtils {
public:
    static constexpr const char* FONT_GLYPHS_STRING = "msfpsMSFPS0123456789(). ";
    /// One glyph of FONT_GLYPHS_STRING a frame is put in the font's glyph texture at `pixelSize`;
    /// after the last, at the end of that frame, `callback` runs (when given). Run it on a host.
    static eng::FrameTask PrecacheFontGlyphs(std::shared_ptr<eng::Font> font, int pixelSize,
                                             std::function<void()> callback = nullptr);
};

/// The overlay: a black panel in the bottom-right corner with "FPS : 59.8" in red, yellow or green.
class InGameFPS : public DebugBehaviour {
public:
    static constexpr eng::Color YELLOW{1.0f, 0.92156863f, 0.015686275f, 1.0f};

    void Initialize(eng::GameObject* fpsPanel, eng::Text* fpsText);
    void OnToggleInGameFPS(bool isFPSActive);
    void SetFPSValueToUI(float fpsVal);
    void UpdateFPSTextColor(float fps);
    /// The colour a value is shown in: red up to 30, yellow up to 45, green above.
    static eng::Color ColourFor(float fps);
    /// Times pre-caching was started (each time the overlay is turned on).
    int PrecacheRuns() const { return m_precacheRuns; }
    bool Shown() const;
    eng::Text* FpsText() const { return m_fpsText.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    eng::Ref<eng::GameObject> m_fpsPanel;
    eng::Ref<eng::Text> m_fpsText;

private:
    bool m_listening = false;
    int m_precacheRuns = 0;
    eng::TaskHandle m_precache;
};

/// The static builder of the overlay.
class FPSUICreatorTool {
public:
    /// "FPSCanvas" (sorting order 19999) with its panel and text; starts hidden.
    static InGameFPS* CreateFPSCanvas();
    static void CreateFPSPanel(eng::Transform* parent, eng::GameObject*& panel, eng::Text*& text);
    static eng::Text* CreateFPSTextUI(eng::Transform* parent);
};

/// The performance data collector: while the overlay exists it raises FPSValuesEvent a few times a
/// second with the frame rate of the frames since, and between the start and stop events it keeps
/// every frame time and writes them (one line a frame, milliseconds) to a file in the data folder.
class PerformanceDataCollector : public DebugBehaviour {
public:
    static constexpr float REPORT_INTERVAL = 0.25f;
    /// Frame times kept at most in one collection (about 16 minutes at 60 frames a second).
    static constexpr size_t MAX_SAMPLES = 60000;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool Collecting() const { return m_collecting; }
    /// Where the last collection was written, or empty.
    const std::string& LastFile() const { return m_lastFile; }

private:
    void OnStart(const std::string& fileName);
    void OnStop();
    bool m_listening = false;
    bool m_collecting = false;
    std::string m_fileName;
    std::string m_lastFile;
    std::deque<float> m_samples;
    float m_elapsed = 0.0f;
    int m_frames = 0;
};

}  // namespace ZDDebug::Performance

/// Shows "FPS: " and the mean frame rate of the last 30 frames on the text it sits beside.
class FrameCounterWidget : public ZDDebug::DebugBehaviour {
public:
    static constexpr size_t MAX_SAMPLES = 30;
    void Awake() override;
    void Update() override;
    /// One frame that ended at `nowMs` (epoch milliseconds): what Update does with the clock.
    void Tick(int64_t nowMs);
    const std::deque<float>& Samples() const { return m_fps; }

    eng::Ref<eng::Text> m_text;
    int64_t m_lastTime = 0;
    std::deque<float> m_fps;  ///< newest first
};
