#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/runtime/Time.h"

namespace eng {

// Input is class-wide; each engine starts it afresh.
InputSystem::InputSystem() {
    Input::Reset();
    InputInjector::Clear();
}

InputSystem::~InputSystem() = default;

void InputSystem::PollInput() {
    InputInjector::Deliver(Time::FrameCount());
    Input::Poll();
}

void InputSystem::Shutdown() {
    Input::Reset();
    InputInjector::Clear();
}

}  // namespace eng
