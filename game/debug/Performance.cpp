/*
 * Measures frame rates and shows them to testers. PerformanceDataCollector counts frames and sends
 * the rate through the static PerformanceEvents, and InGameFPS listens there and updates its
 * panel, so neither holds a pointer to the other. Both subscribe in Start and unsubscribe in
 * OnDestroy. FPSUICreatorTool builds the overlay and leaves it hidden until the activate event.
 * FrameCounterWidget works alone, with its own clock and samples.
 */
#include "game/debug/Performance.h"

#include <cstdio>
#include <numeric>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/debug/DebugUi.h"
#include "game/presentation/TimeUtils.h"

namespace ZDDebug::Performance {

using Ui::AddRectTransform;
using Ui::AddTextComponent;

// ---- glyph pre-caching

eng::FrameTask FontUtils::PrecacheFontGlyphs(std::shared_ptr<eng::Font> font, int pixelSize,
                                             std::function<void()> callback) {
    const std::string glyphs = FONT_GLYPHS_STRING;
    // One character a frame spreads the glyph work over 24 frames. With no font the task still
    // waits those frames and runs the callback.
    for (char c : glyphs) {
        if (font) font->RequestCharactersInTexture(std::string_view(&c, 1), pixelSize);
        co_await eng::NextFrame();
    }
    co_await eng::EndOfFrame();
    if (callback) callback();
}

// ---- the overlay

void InGameFPS::Awake() { eng::Object::DontDestroyOnLoad(GetGameObject()); }

void InGameFPS::Start() {
    // The flag keeps a repeated Start from subscribing twice, which would handle each event twice.
    if (m_listening) return;
    m_listening = true;
    PerformanceEvents::ActivateFPSEvent += eng::Bind(this, &InGameFPS::OnToggleInGameFPS);
    PerformanceEvents::FPSValuesEvent += eng::Bind(this, &InGameFPS::SetFPSValueToUI);
}

void InGameFPS::OnDestroy() {
    if (!m_listening) return;
    // The events are static and outlive this object, so its handlers must be removed before it
    // goes.
    PerformanceEvents::ActivateFPSEvent -= eng::Bind(this, &InGameFPS::OnToggleInGameFPS);
    PerformanceEvents::FPSValuesEvent -= eng::Bind(this, &InGameFPS::SetFPSValueToUI);
    m_listening = false;
}

void InGameFPS::Initialize(eng::GameObject* fpsPanel, eng::Text* fpsText) {
    m_fpsPanel = fpsPanel;
    m_fpsText = fpsText;
}

void InGameFPS::OnToggleInGameFPS(bool isFPSActive) {
    if (isFPSActive) {
        // Turning on again restarts the pre-caching.
        if (m_precache) StopTask(m_precache);
        eng::Text* t = m_fpsText.Get();
        int pixelSize = t ? t->FontSize() : 60;
        if (t) {
            if (eng::Canvas* c = t->GetGameObject()->GetComponentInParent<eng::Canvas>())
                pixelSize = static_cast<int>(pixelSize * c->RootCanvas()->ScaleFactor() + 0.5f);
        }
        m_precache = StartTask(FontUtils::PrecacheFontGlyphs(t ? t->GetFont() : nullptr, pixelSize));
        ++m_precacheRuns;
    }
    // Only the panel is switched. This component sits on the canvas root, which stays active, so
    // it can still hear the event that turns the overlay back on.
    if (eng::GameObject* p = m_fpsPanel.Get()) p->SetActive(isFPSActive);
}

bool InGameFPS::Shown() const {
    const eng::GameObject* p = m_fpsPanel.Get();
    return p && p->ActiveSelf();
}

eng::Color InGameFPS::ColourFor(float fps) {
    if (fps <= 30.0f) return eng::Color::red();
    if (fps <= 45.0f) return YELLOW;
    return eng::Color::green();
}

void InGameFPS::SetFPSValueToUI(float fpsVal) {
    eng::Text* t = m_fpsText.Get();
    if (!t) return;
    std::string text = "FPS : " + eng::Format::Fixed(fpsVal, 1);
    // The text is left alone while the rounded value is the same: 59.81 and 59.84 both show 59.8.
    if (text != t->GetText()) t->SetText(std::move(text));
    // The colour follows the unrounded value, so 45.04 shows as 45.0 but is already green.
    UpdateFPSTextColor(fpsVal);
}

void InGameFPS::UpdateFPSTextColor(float fps) {
    if (eng::Text* t = m_fpsText.Get()) {
        eng::Color c = ColourFor(fps);
        if (!(t->GetColor() == c)) t->SetColor(c);
    }
}

InGameFPS* FPSUICreatorTool::CreateFPSCanvas() {
    eng::GameObject* root = Ui::CreateRootCanvas("FPSCanvas", 19999);
    auto* fps = root->AddComponent<InGameFPS>();
    eng::GameObject* panel = nullptr;
    eng::Text* text = nullptr;
    CreateFPSPanel(root->GetTransform(), panel, text);
    // The panel must be handed over before the toggle below, which hides it. The toggle is called
    // directly because the event is only subscribed to in Start.
    fps->Initialize(panel, text);
    fps->OnToggleInGameFPS(false);
    return fps;
}

void FPSUICreatorTool::CreateFPSPanel(eng::Transform* parent, eng::GameObject*& panel, eng::Text*& text) {
    panel = eng::GameObject::Create("FPSPanel", parent);
    // Anchored to the bottom-right corner by its centre: the right edge lies 183 - 170 = 13 units
    // from the canvas edge and the bottom 255 - 64 = 191 units above it.
    AddRectTransform(panel, 340, 128, 1, 0, 1, 0, 0, 0, 0, -183, 255);
    auto* image = panel->AddComponent<eng::UIImage>();
    image->SetColor(eng::Color::black());
    image->SetRaycastTarget(false);  // the overlay never takes a touch from the game
    text = CreateFPSTextUI(panel->GetTransform());
}

eng::Text* FPSUICreatorTool::CreateFPSTextUI(eng::Transform* parent) {
    eng::GameObject* go = eng::GameObject::Create("FPSText", parent);
    AddRectTransform(go, 305, 95, 0.5f, 1, 0.5f, 1, 0, 0, 0, -1.5f, -65);
    // Best fit is off, so the text keeps font size 60, the size the glyph pre-caching starts from.
    return AddTextComponent(go, "FPS: 60", eng::Color::white(), 100, false, 60);
}

// ---- the collector

void PerformanceDataCollector::Start() {
    if (m_listening) return;
    m_listening = true;
    PerformanceEvents::StartPerformanceDataCollectionEvent += eng::Bind(this, &PerformanceDataCollector::OnStart);
    PerformanceEvents::StopPerformanceDataCollectionEvent += eng::Bind(this, &PerformanceDataCollector::OnStop);
}

void PerformanceDataCollector::OnDestroy() {
    if (!m_listening) return;
    PerformanceEvents::StartPerformanceDataCollectionEvent -= eng::Bind(this, &PerformanceDataCollector::OnStart);
    PerformanceEvents::StopPerformanceDataCollectionEvent -= eng::Bind(this, &PerformanceDataCollector::OnStop);
    m_listening = false;
}

void PerformanceDataCollector::Update() {
    const float dt = eng::Time::UnscaledDeltaTime();
    if (m_collecting) {
        // A full buffer drops its oldest frame, so a long collection keeps the latest MAX_SAMPLES
        // frames.
        if (m_samples.size() >= MAX_SAMPLES) m_samples.pop_front();
        m_samples.push_back(dt * 1000.0f);
    }
    m_elapsed += dt;
    ++m_frames;
    if (m_elapsed >= REPORT_INTERVAL) {
        // Frames are divided by the time that really passed, not by the interval, so overshoot
        // doesn't skew the rate: 15 frames in 0.25 s give 60, and a single 0.4 s frame gives 2.5.
        PerformanceEvents::SendFPSValuesEvent(static_cast<float>(m_frames) / m_elapsed);
        m_elapsed = 0.0f;
        m_frames = 0;
    }
}

void PerformanceDataCollector::OnStart(const std::string& fileName) {
    // Reducing the name to letters and digits keeps path separators out of the file name: "Run
    // 3/a" becomes "Run3a". A start during a collection drops the samples so far and begins again
    // under the new name.
    m_fileName = Ui::NameFromLabel(fileName);
    if (m_fileName.empty()) m_fileName = "Performance";
    m_samples.clear();
    m_collecting = true;
    eng::Log::Info("performance data collection started");
}

void PerformanceDataCollector::OnStop() {
    if (!m_collecting) return;
    // Cleared before the file is opened, so collecting ends even when writing fails; LastFile then
    // still names the previous file. A later collection with the same name overwrites its file.
    m_collecting = false;
    const std::string path = eng::Application::PersistentDataPath() + "/" + m_fileName + "_frame_ms.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        eng::Log::Error("performance data could not be written to " + path);
        return;
    }
    for (float ms : m_samples) std::fprintf(f, "%.3f\n", ms);
    std::fclose(f);
    m_lastFile = path;
    eng::Log::Info("performance data (" + std::to_string(m_samples.size()) + " frames) written to " + path);
}

}  // namespace ZDDebug::Performance

// ---- the frame counter

void FrameCounterWidget::Awake() {
    m_text = GetGameObject()->GetComponent<eng::Text>();
    // Gives the first Tick a real starting point; from 0 it would measure the whole time since the
    // epoch as one frame.
    m_lastTime = TimeUtils::GetEpochTimeMills();
}

void FrameCounterWidget::Update() { Tick(TimeUtils::GetEpochTimeMills()); }

void FrameCounterWidget::Tick(int64_t nowMs) {
    const int64_t elapsed = nowMs - m_lastTime;
    // Stored before the early return, so if the wall clock steps back, only that frame is skipped
    // and the next is measured from the new time.
    m_lastTime = nowMs;
    if (elapsed <= 0) return;  // two frames in one millisecond: no rate to take from it
    m_fps.push_front(1.0f / (static_cast<float>(elapsed) / 1000.0f));
    if (m_fps.size() > MAX_SAMPLES) m_fps.pop_back();
    // This averages the rates of single frames, unlike the collector: frames of 10 and 40 ms give
    // (100 + 25) / 2 = 62.5, where two frames in 50 ms would be 40. The list can't be empty here,
    // as a sample was just added.
    const float mean = std::accumulate(m_fps.begin(), m_fps.end(), 0.0f) / static_cast<float>(m_fps.size());
    if (eng::Text* t = m_text.Get()) t->SetText("FPS: " + eng::Format::OptionalDecimals(mean, 2));
}
