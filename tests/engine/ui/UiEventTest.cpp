// Pointer routing: clicks reach the top-most raycast target, through the event system's rules.
#include <gtest/gtest.h>

#include "engine/anim/AnimatableProperties.h"
#include "engine/input/InputInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace eng;
using zdtest::UiTestScene;

namespace {

struct Clicks {
    std::vector<std::string> log;
};

// A button at canvas position `pos` that logs its name when clicked.
Button* MakeButton(UiTestScene& scene, GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                   Clicks& clicks) {
    UIImage* img = scene.AddImage(name, parent, size, pos);
    auto* b = img->GetGameObject()->AddComponent<Button>();
    b->OnClick().AddListener([&clicks, name] { clicks.log.push_back(name); });
    return b;
}

// Screen point of a canvas point at 540 x 960 (canvas 1242 x 2208 centred).
Vector2 At(Vector2 canvasPoint) {
    float s = 540.0f / 1242.0f;
    return {270 + canvasPoint.x * s, 480 + canvasPoint.y * s};
}

}  // namespace

TEST(UiEventTest, ClicksGoToTheTopMostTarget) {
    UiTestScene scene;
    Clicks clicks;
    MakeButton(scene, scene.Root(), "below", {0, 0}, {400, 400}, clicks);
    Button* above = MakeButton(scene, scene.Root(), "above", {100, 0}, {400, 400}, clicks);
    scene.Layout();
    scene.Tap(At({-150, 0}));  // only "below" is there
    scene.Tap(At({50, 0}));    // both: the later sibling draws on top
    EXPECT_EQ(clicks.log, (std::vector<std::string>{"below", "above"}));

    // Sibling order changes who is on top.
    above->GetTransform()->SetAsFirstSibling();
    scene.Tap(At({50, 0}));
    EXPECT_EQ(clicks.log.back(), "below");

    // A higher sorting order wins over any depth.
    GameObject* overlay = scene.Child("Overlay");
    overlay->GetTransform()->SetParent(nullptr);
    auto* canvas = overlay->AddComponent<Canvas>();
    canvas->SetSortingOrder(10);
    overlay->AddComponent<GraphicRaycaster>();
    UIImage* top = scene.AddImage("top", overlay, {50, 50}, {0, 0});
    top->GetGameObject()->AddComponent<Button>()->OnClick().AddListener([&] { clicks.log.push_back("top"); });
    scene.Layout();
    scene.Tap({270, 480});
    EXPECT_EQ(clicks.log.back(), "top");
}

TEST(UiEventTest, RaycastTargetOffAndNonBlockingGroupsLetThePointerThrough) {
    UiTestScene scene;
    Clicks clicks;
    MakeButton(scene, scene.Root(), "below", {0, 0}, {400, 400}, clicks);
    Button* cover = MakeButton(scene, scene.Root(), "cover", {0, 0}, {400, 400}, clicks);
    scene.Layout();
    scene.Tap(At({0, 0}));
    ASSERT_EQ(clicks.log.back(), "cover");

    cover->TargetGraphic()->SetRaycastTarget(false);
    scene.Tap(At({0, 0}));
    EXPECT_EQ(clicks.log.back(), "below");

    cover->TargetGraphic()->SetRaycastTarget(true);
    auto* group = cover->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    scene.Tap(At({0, 0}));
    EXPECT_EQ(clicks.log.back(), "below");

    // A blocking group with interaction off swallows the tap: nothing is clicked.
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);
    size_t before = clicks.log.size();
    scene.Tap(At({0, 0}));
    EXPECT_EQ(clicks.log.size(), before);
}

TEST(UiEventTest, ButtonsClickOnReleaseOverThemAndNotWhenNonInteractable) {
    UiTestScene scene;
    Clicks clicks;
    Button* b = MakeButton(scene, scene.Root(), "b", {0, 0}, {400, 400}, clicks);
    auto listener = Delegate<>([&] { clicks.log.push_back("second"); });
    b->OnClick().AddListener(listener);
    scene.Layout();

    // Pressed, dragged off and released elsewhere: no click.
    scene.Input().PointerDown(At({0, 0}));
    scene.Step();
    EXPECT_EQ(b->CurrentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(scene.Ui().SelectedGameObject(), b->GetGameObject());
    scene.Input().PointerUp(At({600, 1000}));
    scene.Step();
    EXPECT_TRUE(clicks.log.empty());

    scene.Tap(At({0, 0}));
    EXPECT_EQ(clicks.log, (std::vector<std::string>{"b", "second"}));
    b->OnClick().RemoveListener(listener);
    b->SetInteractable(false);
    scene.Tap(At({0, 0}));
    EXPECT_EQ(clicks.log.size(), 2u);
    EXPECT_EQ(b->CurrentSelectionState(), Selectable::SelectionState::Disabled);
    b->SetInteractable(true);
    scene.Tap(At({0, 0}));
    EXPECT_EQ(clicks.log.size(), 3u);

    // Colour tint shows the state on the target graphic (after its fade); no transition leaves it alone.
    scene.Step(10);
    EXPECT_EQ(b->TargetGraphic()->TintColor(), b->Colors().selectedColor);
    b->SetTransition(Selectable::Transition::None);
    scene.Tap(At({0, 0}));
    EXPECT_EQ(b->TargetGraphic()->TintColor(), Color::white());

    // Tapping empty space clears the selection.
    scene.Tap(At({600, 1100}));
    EXPECT_EQ(scene.Ui().SelectedGameObject(), nullptr);
}

TEST(UiEventTest, ToggleFlipsAndReports) {
    UiTestScene scene;
    UIImage* bg = scene.AddImage("Toggle", scene.Root(), {100, 100}, {0, 0});
    auto* toggle = bg->GetGameObject()->AddComponent<Toggle>();
    UIImage* check = scene.AddImage("Check", bg->GetGameObject(), {80, 80}, {0, 0});
    check->SetRaycastTarget(false);
    toggle->SetCheckGraphic(check);
    std::vector<bool> values;
    toggle->OnValueChanged().AddListener([&](bool on) { values.push_back(on); });
    scene.Layout();
    scene.Tap(At({0, 0}));
    scene.Tap(At({0, 0}));
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->Enabled());
    EXPECT_EQ(values.size(), 2u);
}

TEST(UiEventTest, DraggingAScrollListScrollsAndCancelsTheRowClick) {
    UiTestScene scene;
    Clicks clicks;
    // A 600 x 400 viewport, clipped, over a column of ten 100-high rows.
    UIImage* view = scene.AddImage("Scroll", scene.Root(), {600, 400}, {0, 0});
    view->GetGameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    GameObject* content = scene.Child("Content", view->GetGameObject());
    auto* contentRt = UiTestScene::AddRect(content, {0, 1000}, {0, 1}, {1, 1}, {0, 0}, {0.5f, 1});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetChildForceExpandHeight(false);
    column->SetChildControlHeight(false);
    for (int i = 0; i < 10; ++i) {
        Button* row = MakeButton(scene, content, "row" + std::to_string(i), {0, 0}, {600, 100}, clicks);
        (void)row;
    }
    scroll->SetContent(contentRt);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    scene.Layout();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f);

    // Rows are laid out top-down; a tap on the first row clicks it.
    scene.Tap(At({0, 150}));
    EXPECT_EQ(clicks.log, std::vector<std::string>{"row0"});

    // A drag starts where the pointer passes the drag threshold (30 units here); 300 units more move
    // the content up by 300, and nothing is clicked.
    scene.Input().PointerDown(At({0, -130}));
    scene.Step();
    for (int i = 0; i <= 6; ++i) {
        scene.Input().PointerMove(At({0, -100 + 50.0f * i}));
        scene.Step();
    }
    scene.Input().PointerUp(At({0, 200}));
    scene.Step();
    EXPECT_EQ(clicks.log.size(), 1u);
    EXPECT_NEAR(contentRt->AnchoredPosition().y, 300, 1.0f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 0.01f);

    // Clamped: a long drag stops at the end of the content.
    scene.Input().PointerDown(At({0, -180}));
    scene.Step();
    scene.Input().PointerMove(At({0, -150}));
    scene.Step();
    scene.Input().PointerMove(At({0, 190}));
    scene.Step();
    scene.Input().PointerMove(At({0, 190}));
    scene.Step();
    scene.Input().PointerUp(At({0, 190}));
    scene.Step();
    EXPECT_NEAR(contentRt->AnchoredPosition().y, 600, 0.5f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-3f);

    // The wheel scrolls by the sensitivity.
    scroll->SetScrollSensitivity(20);
    scene.Input().PointerMove(At({0, 0}));
    scene.Input().Scroll({0, 3});
    scene.Step();
    EXPECT_NEAR(contentRt->AnchoredPosition().y, 540, 0.5f);

    // A clipped row cannot be clicked outside the viewport.
    scroll->SetVerticalNormalizedPosition(1);
    scene.Step();
    size_t before = clicks.log.size();
    scene.Tap(At({0, -250}));  // row 4 lies here, below the viewport's bottom edge at -200
    EXPECT_EQ(clicks.log.size(), before);
}

TEST(UiEventTest, ElasticContentSpringsBack) {
    UiTestScene scene;
    UIImage* view = scene.AddImage("Scroll", scene.Root(), {600, 400}, {0, 0});
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    GameObject* content = scene.Child("Content", view->GetGameObject());
    auto* contentRt = UiTestScene::AddRect(content, {0, 800}, {0, 1}, {1, 1}, {0, 0}, {0.5f, 1});
    scroll->SetContent(contentRt);
    scroll->SetHorizontal(false);
    scene.Layout();
    // Pulled 200 past the top it gives less than 200 (rubber band), then returns to 0 when let go.
    scene.Input().PointerDown(At({0, 30}));
    scene.Step();
    scene.Input().PointerMove(At({0, 0}));
    scene.Step();
    scene.Input().PointerMove(At({0, -200}));
    scene.Step();
    float stretched = contentRt->AnchoredPosition().y;
    EXPECT_LT(stretched, -10);
    EXPECT_GT(stretched, -200);
    scene.Input().PointerUp(At({0, -200}));
    scene.Step(60);
    EXPECT_NEAR(contentRt->AnchoredPosition().y, 0, 0.5f);

    // A flick keeps the content moving after release, slowing down, until it stops.
    for (int i = 0; i <= 3; ++i) {
        if (i == 0)
            scene.Input().PointerDown(At({0, -150}));
        else
            scene.Input().PointerMove(At({0, -150 + 40.0f * i}));
        scene.Step();
    }
    scene.Input().PointerUp(At({0, -30}));
    scene.Step();
    float released = contentRt->AnchoredPosition().y;
    float speed = scroll->Velocity().y;
    EXPECT_GT(speed, 100);
    scene.Step(5);
    EXPECT_GT(contentRt->AnchoredPosition().y, released + 10);
    EXPECT_LT(scroll->Velocity().y, speed);
    scene.Step(600);
    EXPECT_EQ(scroll->Velocity(), Vector2());
}

TEST(UiEventTest, EngineInputTouchesAndTheMouseReachTheUi) {
    UiTestScene scene;  // its injected input is never asked for: the UI reads eng::Input
    Clicks clicks;
    MakeButton(scene, scene.Root(), "b", {0, 0}, {400, 400}, clicks);
    scene.Layout();
    InputInjector::Press(3, At({0, 0}));
    scene.Step();
    InputInjector::Release(3, At({0, 0}));
    scene.Step();
    EXPECT_EQ(clicks.log, std::vector<std::string>{"b"});
    InputInjector::MouseDown(0, At({0, 0}));
    scene.Step();
    InputInjector::MouseUp(0, At({0, 0}));
    scene.Step(2);
    EXPECT_EQ(clicks.log.size(), 2u);
    // A touch that starts outside and slides onto the button clicks nothing.
    InputInjector::Press(1, At({500, 900}));
    scene.Step();
    InputInjector::Move(1, At({0, 0}));
    scene.Step();
    InputInjector::Release(1, At({0, 0}));
    scene.Step();
    EXPECT_EQ(clicks.log.size(), 2u);
}

TEST(UiEventTest, AnimationClipsDriveUiPropertiesByName) {
    UiTestScene scene;
    UIImage* img = scene.AddImage("Img", scene.Root(), {100, 100}, {0, 0});
    auto* group = img->GetGameObject()->AddComponent<CanvasGroup>();
    struct Case {
        const char* property;
        std::vector<float> values;
    };
    const Case cases[] = {{"RectTransform.anchoredPosition", {12, -7}},
                          {"RectTransform.sizeDelta", {300, 40}},
                          {"Graphic.color", {1, 0.5f, 0.25f, 0.75f}},
                          {"CanvasGroup.alpha", {0.3f}},
                          {"Image.fillAmount", {0.4f}}};
    for (const auto& c : cases) {
        const AnimatableProperties::Property* p = AnimatableProperties::Get(c.property);
        ASSERT_NE(p, nullptr) << c.property;
        ASSERT_EQ(p->Arity(), static_cast<int>(c.values.size())) << c.property;
        Component* target = p->find(*img->GetGameObject());
        ASSERT_NE(target, nullptr) << c.property;
        p->write(*target, 0, c.values.data());
        float back[4];
        p->read(*target, 0, back);
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_FLOAT_EQ(back[i], c.values[i]) << c.property;
    }
    EXPECT_EQ(img->GetRectTransform()->AnchoredPosition(), Vector2(12, -7));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.3f);
    EXPECT_FLOAT_EQ(img->FillAmount(), 0.4f);
}

TEST(UiEventTest, AScrollbarFollowsItsScrollRectAndMovesIt) {
    UiTestScene scene;
    UIImage* view = scene.AddImage("Scroll", scene.Root(), {600, 400}, {0, 0});
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetInertia(false);
    GameObject* content = scene.Child("Content", view->GetGameObject());
    scroll->SetContent(UiTestScene::AddRect(content, {0, 1600}, {0, 1}, {1, 1}, {0, 0}, {0.5f, 1}));
    UIImage* track = scene.AddImage("Bar", scene.Root(), {30, 400}, {330, 0});
    auto* bar = track->GetGameObject()->AddComponent<Scrollbar>();
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    UIImage* handle = scene.AddImage("Handle", track->GetGameObject(), {0, 0}, {0, 0});
    bar->SetHandleRect(handle->GetRectTransform());
    scroll->SetVerticalScrollbar(bar);
    scene.Step();
    // A quarter of the content is visible, at its top.
    EXPECT_NEAR(bar->Size(), 0.25f, 1e-3f);
    EXPECT_NEAR(bar->Value(), 1.0f, 1e-3f);
    EXPECT_NEAR(handle->GetRectTransform()->AnchorMin().y, 0.75f, 1e-3f);
    // Moving the bar scrolls the content; values outside 0..1 clamp.
    bar->SetValue(0);
    scene.Step();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-3f);
    EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 1200, 0.5f);
    bar->SetValue(2);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    scene.Step();
    EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 0, 0.5f);
}
