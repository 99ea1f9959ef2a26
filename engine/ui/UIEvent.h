#pragma once
// The listener list of a UI control (a button's click, a slider's value). Content configures calls
// in it (PersistentEvent); code adds and removes listeners by comparable delegates, so a component
// removes exactly what it added:
//   button->OnClick().AddListener(eng::Bind(this, &GameScreen::CloseShop));
//   button->OnClick().RemoveListener(eng::Bind(this, &GameScreen::CloseShop));
#include "engine/content/PersistentEvent.h"

namespace eng {

template <typename... Args>
using UIEvent = PersistentEvent<Args...>;

}  // namespace eng
