// The shipped screens and pop-ups laid out on phones of both common shapes: every button and text a
// player needs stays on screen inside the safe area, clear of the notch and the home bar. (The start
// screen is left out: it starts the game on its first frame and is never seen.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Screen.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/Umbrella.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/ResourcesManager.h"
#include "game/progression/Progression.h"
#include "harness/TestEngine.h"

namespace {

struct Phone {
    int width, height;
};

// Every active selectable and non-empty text under `root` whose rectangle leaves `safe`.
std::vector<std::string> Outside(eng::GameObject* root, const eng::Rect& safe) {
    std::vector<std::string> out;
    std::vector<eng::Transform*> stack{root->GetTransform()};
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        eng::GameObject* go = t->GetGameObject();
        if (!go->ActiveInHierarchy()) continue;
        for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(t->GetChild(i));
        auto* text = go->GetComponent<eng::Text>();
        bool check = go->GetComponent<eng::Selectable>() || (text && !text->GetText().empty());
        auto* rt = go->GetComponent<eng::RectTransform>();
        if (!check || !rt) continue;
        eng::Vector3 c[4];
        rt->GetWorldCorners(c);
        const float slack = 1.0f;
        if (c[0].x < safe.XMin() - slack || c[0].y < safe.YMin() - slack || c[2].x > safe.XMax() + slack ||
            c[2].y > safe.YMax() + slack)
            out.push_back(go->Name() + " [" + std::to_string(int(c[0].x)) + "," + std::to_string(int(c[0].y)) +
                          " .. " + std::to_string(int(c[2].x)) + "," + std::to_string(int(c[2].y)) + "]");
    }
    return out;
}

}  // namespace

TEST(ScreenLayoutTest, ButtonsAndTextsOfEveryScreenStayInsideTheSafeArea) {
    const char* const templates[] = {"Prefabs/Screens/GameScreen",          "Prefabs/Screens/LevelCompleteScreen",
                                     "Prefabs/Screens/LevelSelectScreen",   "Prefabs/Screens/StageCompleteScreen",
                                     "Prefabs/Screens/GameOverScreen",
                                     "Prefabs/Popups/PopUpSettings",        "Prefabs/Popups/InfoPopup"};
    for (Phone phone : {Phone{540, 960}, Phone{540, 1170}, Phone{1080, 2340}}) {
        zdtest::TestEngine engine;
        // The services and the cash the HUD counters read.
        ProjectSaveDataInterface project;
        ZDCore::SaveData::SaveDataManager store;
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
        ZDGameplay::ResourcesManager::ResetForTests();
        Progression::ResetForTests();
        ZDGameplay::ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
        eng::Screen::Set(phone.width, phone.height, 160);
        // The main scene's root canvas.
        eng::GameObject* canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
        scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1242, 2208});
        scaler->SetMatchWidthOrHeight(0.5f);
        canvas->AddComponent<eng::GraphicRaycaster>();
        const eng::Rect safe = eng::SafeArea::ScreenSafeRect(phone.width, phone.height);
        for (const char* path : templates) {
            eng::GameObject* model = eng::Resources::LoadTemplate(path);
            ASSERT_NE(model, nullptr) << path;
            eng::GameObject* made = eng::Instantiate(model, canvas->GetTransform(), false);
            ASSERT_NE(made, nullptr) << path;
            // The shop panel is part of the game screen; show it as the shop does.
            for (int i = 0; i < made->GetTransform()->ChildCount(); ++i) {
                eng::GameObject* child = made->GetTransform()->GetChild(i)->GetGameObject();
                if (child->Name() == "ShopPanel") child->SetActive(true);
            }
            engine.Step(20);  // first frames, fades in
            engine.Get().GetSystem<eng::UISystem>()->UpdateLayout();
            EXPECT_EQ(Outside(made, safe), std::vector<std::string>{})
                << path << " at " << phone.width << "x" << phone.height;
            eng::Object::Destroy(made);
            engine.Step();
        }
        eng::Object::Destroy(canvas);
        engine.Step();
        ZDCore::Umbrella::Instance().Reset();
    }
    eng::Screen::Set(540, 960, 160);
}
