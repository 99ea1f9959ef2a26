/*
 * Keeps the stack of full-screen panels and carries out its changes: push, replace, replace from a
 * level down, and pop. Each change first instantiates the new screen, if there is one, then moves
 * outgoing screens from the stack to m_screensToDestory, and ends in DoScreenSwap, which hides the
 * old top, shows the new one and destroys what was moved. The stack holds Refs that turn null when
 * a screen is destroyed elsewhere, so readers skip dead entries and changes that remove screens
 * drop them first. SetRootCanvas should come before the first screen is made, as new screens are
 * parented to that canvas.
 */
#include "game/core/screens/ScreenManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/levels/FlowRequests.h"
#include "game/core/screens/GameScreen.h"
#include "game/core/screens/Screen.h"
#include "game/presentation/audio/GameMusic.h"

namespace ZDUserInterface {

void ScreenManager::Init() {
    using Track = ZDAudio::GameMusic::Track;
    // The music asks for its track through this hook, which looks at the top screen at the time of
    // the call: town music for a GameScreen, menu music for any other screen. Exist() is checked
    // first so that asking for a track doesn't go through Instance() when there is no manager.
    ZDAudio::GameMusic::s_screenTrack = [] {
        if (!Exist()) return Track::NONE;
        const Screen* screen = Instance()->GetCurrentScreen();
        if (!screen) return Track::NONE;
        return dynamic_cast<const GameScreen*>(screen) ? Track::TOWN : Track::MENU;
    };
    FlowRequests::s_showLevelComplete = [] {
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::LEVEL_COMPLETE, false);
    };
}

void ScreenManager::SetRootCanvas(eng::Canvas* canvas) {
    m_canvas = canvas;
    // The scaler is looked up once here and kept; passing null clears both references, after which
    // the resolution getters return a default Vector2.
    m_canvasScaler = canvas ? canvas->GetComponent<eng::CanvasScaler>() : nullptr;
}

eng::Canvas* ScreenManager::GetCanvas() const {
    return m_canvas.Get();
}

eng::Vector2 ScreenManager::GetCanvasRefResolution() const {
    const eng::CanvasScaler* scaler = m_canvasScaler.Get();
    return scaler ? scaler->ReferenceResolution() : eng::Vector2();
}

eng::Vector2 ScreenManager::GetCanvasResolution() const {
    const eng::Canvas* canvas = m_canvas.Get();
    const eng::RectTransform* rect = canvas ? canvas->GetComponent<eng::RectTransform>() : nullptr;
    return rect ? rect->Size() : eng::Vector2();
}

void ScreenManager::DropDeadScreens() {
    m_screenStack.erase(
        std::remove_if(m_screenStack.begin(), m_screenStack.end(), [](const auto& s) { return !s; }),
        m_screenStack.end());
}

std::vector<Screen*> ScreenManager::GetScreenStack() const {
    std::vector<Screen*> out;
    for (const auto& s : m_screenStack)
        if (Screen* screen = s.Get()) out.push_back(screen);
    return out;
}

// Searches from the top down past dead entries, which it leaves in place because the method is
// const.
Screen* ScreenManager::GetCurrentScreen() const {
    for (auto it = m_screenStack.rbegin(); it != m_screenStack.rend(); ++it)
        if (Screen* s = it->Get()) return s;
    return nullptr;
}

Screen* ScreenManager::GetScreenModel(const std::string& path) {
    Screen* model = eng::Resources::Load<Screen>(path);
    if (!model)
        eng::Log::Error("ScreenManager: no screen template with a Screen at its root at '" + path + "'");
    return model;
}

Screen* ScreenManager::MakeScreen(const Screen* model) {
    if (!model) return nullptr;
    eng::Canvas* canvas = m_canvas.Get();
    if (!canvas)
        eng::Log::Error("ScreenManager: no root canvas; the screen '" + model->GetGameObject()->Name() +
                        "' is made at the scene root");
    eng::GameObject* go =
        eng::Instantiate(model->GetGameObject(), canvas ? canvas->GetTransform() : nullptr, false);
    Screen* screen = go ? go->GetComponent<Screen>() : nullptr;
    // The name comes from the model, not the instance, because Screen's back action compares it
    // with a model's object name to tell whether the game screen is already showing.
    if (screen) screen->SetTemplateName(model->GetGameObject()->Name());
    return screen;
}

// The popped screen stays alive and active until DoScreenSwap runs, so a caller must finish with
// that call. Dropping dead entries first makes back() a live screen.
Screen* ScreenManager::PopToDestroyList() {
    DropDeadScreens();
    if (m_screenStack.empty()) return nullptr;
    Screen* top = m_screenStack.back().Get();
    m_screenStack.pop_back();
    m_screensToDestory.emplace_back(top);
    return top;
}

Screen* ScreenManager::PushScreen(const std::string& screenDir, bool pushBehind) {
    const Screen* model = GetScreenModel(screenDir);
    return model ? PushScreen(model, pushBehind) : nullptr;
}

Screen* ScreenManager::PushScreen(const Screen* screen, bool pushBehind) {
    Screen* made = MakeScreen(screen);
    if (!made) return nullptr;
    // Read before the new screen goes on the stack, or it would find the new one. The previous
    // screen is hidden but keeps its stack entry, so a later PopScreen can show it again.
    Screen* previous = GetCurrentScreen();
    m_screenStack.emplace_back(made);
    // pushBehind changes the order among the canvas's children only; the new screen is still the
    // top of the stack.
    if (pushBehind && previous)
        made->GetTransform()->SetSiblingIndex(previous->GetTransform()->SiblingIndex());
    DoScreenSwap(previous, made);
    return made;
}

Screen* ScreenManager::ReplaceScreen(const std::string& screenDir, bool pushBehind) {
    const Screen* model = GetScreenModel(screenDir);
    return model ? ReplaceScreen(model, pushBehind) : nullptr;
}

Screen* ScreenManager::ReplaceScreen(const Screen* screen, bool pushBehind) {
    // Made before anything is popped, so a screen that can't be created leaves the stack and the
    // visible screen as they were.
    Screen* made = MakeScreen(screen);
    if (!made) return nullptr;
    Screen* popped = PopToDestroyList();
    if (pushBehind && popped) made->GetTransform()->SetSiblingIndex(popped->GetTransform()->SiblingIndex());
    m_screenStack.emplace_back(made);
    DoScreenSwap(popped, made);
    return made;
}

Screen* ScreenManager::ReplaceAllScreens(const std::string& screenDir) {
    return ReplaceScreenAtStackLevel(screenDir, 0);
}
Screen* ScreenManager::ReplaceAllScreens(const Screen* screen) {
    return ReplaceScreenAtStackLevel(screen, 0);
}

Screen* ScreenManager::ReplaceScreenAtStackLevel(const std::string& screenDir, int stackLevel) {
    const Screen* model = GetScreenModel(screenDir);
    return model ? ReplaceScreenAtStackLevel(model, stackLevel) : nullptr;
}

// stackLevel is the number of screens kept at the bottom. With A, B, C on the stack and level 1, C
// and B are popped and the new screen D gives A, D. Level 0 or below clears the stack; a level at
// or above the stack's size pops nothing, so the call acts as a push.
Screen* ScreenManager::ReplaceScreenAtStackLevel(const Screen* screen, int stackLevel) {
    Screen* made = MakeScreen(screen);
    if (!made) return nullptr;
    // Taken before the pops, since DoScreenSwap needs the screen that was on top in order to hide
    // it; those below were hidden when something was pushed over them.
    Screen* top = GetCurrentScreen();
    DropDeadScreens();
    const size_t keep = static_cast<size_t>(std::max(0, stackLevel));
    while (m_screenStack.size() > keep) PopToDestroyList();
    m_screenStack.emplace_back(made);
    DoScreenSwap(top, made);
    return made;
}

// Popping the last screen leaves an empty stack and returns null, as does calling this on an empty
// one. Screen's back action checks the stack count first to avoid that.
Screen* ScreenManager::PopScreen() {
    Screen* popped = PopToDestroyList();
    Screen* top = GetCurrentScreen();
    DoScreenSwap(popped, top);
    return top;
}

void ScreenManager::DoScreenSwap(Screen* prevScreen, Screen* newScreen) {
    // Hiding comes before showing, so the two screens are not active together through this swap,
    // and a popped screen disappears now even though its destruction comes later. Either pointer
    // may be null: a first push has no previous screen, and a last pop has no new one.
    if (prevScreen) prevScreen->GetGameObject()->SetActive(false);
    if (newScreen) newScreen->GetGameObject()->SetActive(true);
    // Deferred: the change may come from a button of a screen that is going away.
    for (const auto& s : m_screensToDestory)
        if (Screen* screen = s.Get()) eng::Object::Destroy(screen->GetGameObject());
    m_screensToDestory.clear();
}

}  // namespace ZDUserInterface

ZD_REGISTER_TYPE(ZDUserInterface::ScreenManager);
