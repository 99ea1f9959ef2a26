/*
 * Drives a fully built debug menu through the same calls its buttons make, then checks pages,
 * canvas, widgets and readouts. Each test creates its own fixture, so the menu starts closed on
 * the home page. Pages are addressed by their index in build order, which the first test fixes by
 * listing the titles. Closing the menu hides it without losing the current page.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/debug/ConsoleDebugPage.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/debug/DebugMenu.h"
#include "tests/game/debug/DebugTestSupport.h"

namespace {

using namespace ZDDebug::DebugMenu;

TEST(DebugMenu, BuildsClosedWithTheBuiltInPagesAndAHomeButtonForEach) {
    zdtest::DebugMenuFixture f;
    ASSERT_TRUE(f.menu->Ready());
    EXPECT_FALSE(f.menu->IsOpen());
    const auto& pages = f.menu->Pages();
    // The order is part of the check: a title's position here is the index that SwitchToPage and
    // CurrentPage use, for example 2 for Analytic Events.
    const std::vector<std::string> titles = {"Home Page", "Core",     "Analytic Events", "Debug Menu",
                                             "Debugger Settings", "Console", "Graphics", "Device Info",
                                             "Marketing", "Saved Data"};
    ASSERT_EQ(pages.size(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(pages[i]->Title(), titles[i]);
    // The home page's buttons name the other pages in order.
    std::vector<std::string> labels;
    eng::Transform* grid = pages[0]->GridTransform();
    // Children of the grid that carry no button are skipped. The home page has no button for
    // itself, so the comparison starts at the second title.
    for (int i = 0; i < grid->ChildCount(); ++i)
        if (auto* b = grid->GetChild(i)->GetGameObject()->GetComponent<ZandroDebugButton>()) labels.push_back(b->GetButtonText());
    EXPECT_EQ(labels, std::vector<std::string>(titles.begin() + 1, titles.end()));

    f.menu->OnTogglePressed();
    EXPECT_TRUE(f.menu->IsOpen());
    ASSERT_TRUE(f.Tap("DebugParamButton_AnalyticEvents"));
    EXPECT_EQ(f.menu->CurrentPage(), 2);
    EXPECT_TRUE(pages[2]->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(pages[0]->GetGameObject()->ActiveSelf());
    f.menu->OnTogglePressed();
    EXPECT_FALSE(f.menu->IsOpen());
    EXPECT_EQ(f.menu->CurrentPage(), 2) << "the current page survives closing";
}

TEST(DebugMenu, AClosedMenuKeepsItsCanvasOffUnlessSomethingOnItShows) {
    zdtest::DebugMenuFixture f;
    f.engine->Step(2);
    eng::Canvas* canvas = f.menu->m_canvas.Get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->Enabled()) << "closed: the UI never walks the pages";
    EXPECT_NE(zdtest::DebugMenuFixture::Find("MenuButton"), nullptr) << "the corner button stays";
    f.menu->OnTogglePressed();
    EXPECT_TRUE(canvas->Enabled());
    auto* console = dynamic_cast<ZDDebug::Console::ConsoleDebugPage*>(f.menu->FindPage("Console"));
    ASSERT_NE(console, nullptr);
    console->ToggleOnScreenView();
    f.menu->OnTogglePressed();
    EXPECT_TRUE(canvas->Enabled()) << "the console's overlay shows over the game";
    console->ToggleOnScreenView();
    // Nothing is stepped in between, so switching the overlay off must turn the canvas off at
    // once, even though the menu was closed earlier.
    EXPECT_FALSE(canvas->Enabled());
}

TEST(DebugMenu, NavigationWrapsAndHomeReturns) {
    zdtest::DebugMenuFixture f;
    const int last = static_cast<int>(f.menu->Pages().size()) - 1;
    f.menu->OnPrevPagePressed();
    // Going back from page 0 lands on the last page, index 9 with the ten built-in ones, and going
    // forward from there returns to 0.
    EXPECT_EQ(f.menu->CurrentPage(), last);
    f.menu->OnNextPagePressed();
    EXPECT_EQ(f.menu->CurrentPage(), 0);
    f.menu->OnNextPagePressed();
    f.menu->OnNextPagePressed();
    f.menu->OnHomePagePressed();
    EXPECT_EQ(f.menu->CurrentPage(), 0);
}

TEST(DebugMenu, APageAddedLaterGetsNoHomeButton) {
    zdtest::DebugMenuFixture f;
    const int before = f.menu->Pages()[0]->GridTransform()->ChildCount();
    f.menu->AddPage<ZandroDebugPage>("Late");
    f.engine->Step(3);
    // The home buttons are made once for the pages present at build time, so even a few more
    // frames add none for the late page.
    EXPECT_EQ(f.menu->Pages()[0]->GridTransform()->ChildCount(), before);
    EXPECT_FALSE(f.menu->Pages().back()->GetGameObject()->ActiveSelf()) << "only the current page shows";
}

TEST(DebugMenu, ToggleShowsItsStateAndCallsBackOnlyWhenSwitched) {
    zdtest::DebugMenuFixture f;
    f.menu->OnTogglePressed();
    f.menu->SwitchToPage(1);
    int calls = 0;
    // Both start out as the opposite of what the press should deliver, so the checks below cannot
    // pass unless the callback really set them.
    bool lastState = true, lastSave = false;
    ZandroDebugToggle* t = f.menu->Pages()[1]->CreateToggle(
        {"Thing", [&](const std::string&, bool on, bool save) { ++calls, lastState = on, lastSave = save; },
         eng::Color::green(), eng::Color::red(), eng::Color::black(), true});
    // Creating the toggle in its on state only colours it; the callback must wait for a press.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t->m_toggleImage->GetColor() == eng::Color::green());
    t->GetGameObject()->GetComponent<eng::Button>()->Press();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(lastState);
    EXPECT_TRUE(lastSave);
    EXPECT_TRUE(t->m_toggleImage->GetColor() == eng::Color::red());
}

TEST(DebugMenu, CameraColourFieldTakesHtmlColoursOnly) {
    zdtest::DebugMenuFixture f;
    eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
    // The tag is what lets Camera::Main find this camera.
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<eng::Camera>();
    f.engine->Step();
    ASSERT_EQ(eng::Camera::Main(), cam);
    struct Case {
        const char* text;
        bool parses;
        eng::Color colour;
    };
    // The rows depend on their order. The last text fails to parse and must leave the colour
    // alone, so it expects the green set by the row before.
    const Case cases[] = {{"red", true, eng::Color::red()}, {"#00FF00", true, eng::Color::green()},
                          {"notacolour", false, eng::Color::green()}};
    for (const Case& c : cases) {
        EXPECT_EQ(DebugMenuDebugPage::SetCameraColour(c.text), c.parses) << c.text;
        EXPECT_TRUE(cam->BackgroundColor() == c.colour) << c.text;
    }
}

TEST(DebugMenu, FrameTimeReadoutSettlesOnTheFrameTime) {
    zdtest::DebugMenuFixture f;
    f.menu->OnTogglePressed();
    // The readout approaches the true value gradually, so it needs many frames before the text is
    // exact. One sixtieth of a second is 16.67 ms, shown as 16.7.
    f.engine->Step(200);
    EXPECT_EQ(f.menu->m_fpsText->GetText(), "16.7 ms (60 fps)");
    // A frame time of zero must show 0 fps and not divide by zero.
    EXPECT_EQ(ZandroDebugMenu::FrameTimeText(0.0f), "0.0 ms (0 fps)");
}

TEST(DebugMenu, ButtonWithoutCallbackFailsClearly) {
    zdtest::DebugMenuFixture f;
    // Creating a button with no callback is allowed; the error comes only when it is clicked.
    ZandroDebugButton* b = f.menu->Pages()[1]->CreateButton({"Nothing", nullptr});
    EXPECT_THROW(b->OnButtonClicked(), std::logic_error);
}

}  // namespace
