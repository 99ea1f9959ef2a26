#pragma once
// "UIDemo": a scaled panel with buttons, a slider, a toggle, an input field, a scrolling list, a fill
// ring and wrapped rich text, built in code. Registered as a code scene by the UI system.
namespace eng {

class GameObject;

class UIDemoScene {
public:
    static constexpr const char* NAME = "UIDemo";
    /// Builds the demo in the active scene; returns its canvas object.
    static GameObject* Build();
    static void Register();
};

}  // namespace eng
