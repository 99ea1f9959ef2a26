/*
 * The constructor fixes the screen size, builds the root canvas with its scaler and raycaster, and
 * runs one layout pass over it. Tests then hang objects under the root with Child, AddRect and
 * AddImage, and call Layout again, since the first pass ran before those objects existed. Step
 * runs whole engine frames, which Tap uses to deliver a press and its release.
 */
#pragma once
// Small builders for UI tests: a headless engine with a scaled root canvas, and rect transforms set
// in the order a layout builder sets them.
#include <string>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "harness/TestEngine.h"

namespace zdtest {

class UiTestScene {
public:
    explicit UiTestScene(int width = 540, int height = 960) {
        // The screen size is static state, so it is set before the canvas exists and the first
        // layout already sees it.
        eng::Screen::Set(width, height, 160);
        m_root = eng::GameObject::Create("Canvas");
        m_canvas = m_root->AddComponent<eng::Canvas>();
        m_scaler = m_root->AddComponent<eng::CanvasScaler>();
        m_scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        m_scaler->SetReferenceResolution({1242, 2208});
        // The default 540 x 960 screen has the reference's shape: 540/1242 and 960/2208 are both
        // about 0.435, so width and height ask for the same scale.
        m_scaler->SetScreenMatchMode(eng::CanvasScaler::ScreenMatchMode::Expand);
        m_root->AddComponent<eng::GraphicRaycaster>();
        Layout();
    }
    // The static screen size outlives the scene; putting the default back keeps a test's odd size
    // from reaching the next one.
    ~UiTestScene() { eng::Screen::Set(540, 960, 160); }

    eng::Engine& Engine() { return m_engine.Get(); }
    eng::UISystem& Ui() { return *m_engine.Get().GetSystem<eng::UISystem>(); }
    eng::ManualUIInput& Input() { return Ui().InjectedInput(); }
    eng::GameObject* Root() const { return m_root; }
    eng::Canvas* GetCanvas() const { return m_canvas; }
    eng::RectTransform* RootRect() const { return m_root->GetComponent<eng::RectTransform>(); }
    void Layout() { Ui().UpdateLayout(); }
    void Step(int frames = 1) { m_engine.Step(frames); }

    /// Size delta, anchors, anchored position, pivot: in that order.
    static eng::RectTransform* AddRect(eng::GameObject* go, eng::Vector2 sizeDelta,
                                       eng::Vector2 anchorMin = {0, 0}, eng::Vector2 anchorMax = {1, 1},
                                       eng::Vector2 anchoredPosition = {},
                                       eng::Vector2 pivot = {0.5f, 0.5f}) {
        // An existing rect transform is reused, so this also re-lays an object that already has
        // one.
        auto* rt = go->GetComponent<eng::RectTransform>();
        if (!rt) rt = go->AddComponent<eng::RectTransform>();
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchors(anchorMin, anchorMax);
        go->GetTransform()->SetLocalPosition({0, 0, 0});
        rt->SetAnchoredPosition(anchoredPosition);
        rt->SetPivot(pivot);
        return rt;
    }
    eng::GameObject* Child(const std::string& name, eng::GameObject* parent = nullptr) {
        return eng::GameObject::Create(name, (parent ? parent : m_root)->GetTransform());
    }
    /// A full-size child image under `parent`.
    eng::UIImage* AddImage(const std::string& name, eng::GameObject* parent, eng::Vector2 size,
                           eng::Vector2 pos) {
        eng::GameObject* go = Child(name, parent);
        // Both anchors sit at the parent's centre, so the size delta is the image's own size:
        // {400, 200} at {0, 0} is a 400 x 200 box in the middle.
        AddRect(go, size, {0.5f, 0.5f}, {0.5f, 0.5f}, pos);
        return go->AddComponent<eng::UIImage>();
    }
    /// Taps a screen point: down in one frame, up in the next.
    void Tap(eng::Vector2 screenPoint) {
        Input().PointerDown(screenPoint);
        Step();
        Input().PointerUp(screenPoint);
        Step();
    }

private:
    // Constructed before the constructor's body creates objects in it; the raw pointers below own
    // nothing.
    TestEngine m_engine{1.0f / 60.0f};
    eng::GameObject* m_root = nullptr;
    eng::Canvas* m_canvas = nullptr;
    eng::CanvasScaler* m_scaler = nullptr;
};

}  // namespace zdtest
