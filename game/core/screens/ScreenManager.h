#pragma once
// The stack of full-screen panels under the root canvas. The top screen is shown; the others stay on
// the stack, hidden. Screens taken off the stack are destroyed in the swap that takes them off.
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"

namespace eng {
class Canvas;
class CanvasScaler;
}  // namespace eng

namespace ZDUserInterface {

class Screen;

class ScreenManager : public ZDCore::Utils::SceneSingleton<ScreenManager> {
public:
    /// Tells the music which loop the top screen wants (the town's on the game screen).
    void Init() override;
    /// Screens go under this canvas; its scaler (on the same object) gives the reference resolution.
    void SetRootCanvas(eng::Canvas* canvas);
    eng::Canvas* GetCanvas() const;
    /// The scaler's reference resolution; zero without a scaler.
    eng::Vector2 GetCanvasRefResolution() const;
    /// The size of the root canvas's rectangle; zero without a canvas.
    eng::Vector2 GetCanvasResolution() const;

    /// The live screens, bottom first: the top (shown) one is last. Transient.
    std::vector<Screen*> GetScreenStack() const;
    int GetScreenStackCount() const { return static_cast<int>(GetScreenStack().size()); }
    /// The top screen, or null when the stack is empty.
    Screen* GetCurrentScreen() const;
    /// The Screen at the root of the template at a resource path, or null (logged). Owned by Resources.
    static Screen* GetScreenModel(const std::string& path);

    // Each change makes the new screen from a template (by resource path, or given) under the root
    // canvas and returns it; a template without a Screen at its root stops the change (null).

    /// Shows the new screen over the current one, which stays on the stack, hidden. With
    /// `pushBehind` the new screen takes the previous top's place among the canvas's children, so
    /// it draws behind it.
    Screen* PushScreen(const std::string& screenDir, bool pushBehind = false);
    Screen* PushScreen(const Screen* screen, bool pushBehind = false);
    /// Replaces the top screen (destroyed in the swap).
    Screen* ReplaceScreen(const std::string& screenDir, bool pushBehind = false);
    Screen* ReplaceScreen(const Screen* screen, bool pushBehind = false);
    /// Replaces every screen.
    Screen* ReplaceAllScreens(const std::string& screenDir);
    Screen* ReplaceAllScreens(const Screen* screen);
    /// Pops screens until `stackLevel` remain, then pushes the new one.
    Screen* ReplaceScreenAtStackLevel(const std::string& screenDir, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const Screen* screen, int stackLevel);
    /// Pops (and destroys) the top screen; returns the screen now shown, or null.
    Screen* PopScreen();

private:
    Screen* MakeScreen(const Screen* model);
    /// Pops the top onto the destroy list; null when the stack is empty.
    Screen* PopToDestroyList();
    void DoScreenSwap(Screen* prevScreen, Screen* newScreen);
    void DropDeadScreens();

    eng::Ref<eng::Canvas> m_canvas;
    eng::Ref<eng::CanvasScaler> m_canvasScaler;
    std::vector<eng::Ref<Screen>> m_screenStack;  ///< the top is last
    std::vector<eng::Ref<Screen>> m_screensToDestory;
};

}  // namespace ZDUserInterface
