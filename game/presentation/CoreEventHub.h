#pragma once
// The framework's core event hub: pop-ups announce themselves here when shown and when gone, and
// the device's back action (eng::Application::BackAction: Escape on desktop, the system back
// button where there is one) reaches the game as SystemBackPressed.
#include "engine/base/Event.h"

namespace ZDCore {

namespace UI {
class PopUpBase;
}

class CoreEventHub final {
public:
    /// A pop-up was created and is about to be initialised (transient pointer).
    static eng::Event<UI::PopUpBase*>& PopUpShown();
    /// A pop-up is being destroyed (transient pointer).
    static eng::Event<UI::PopUpBase*>& PopUpClosed();
    /// The device's back action. Reaching this event connects the hub to the application's back
    /// action (again, after an engine restart cleared it).
    static eng::Event<>& SystemBackPressed();

    static void SendPopUpShown(UI::PopUpBase* popup);
    static void SendPopUpClosed(UI::PopUpBase* popup);
    static void SendSystemBackPressed();

    /// Makes eng::Application::BackAction() raise SystemBackPressed; subscribing once however
    /// often it is called.
    static void ConnectBackAction();

    CoreEventHub() = delete;
};

}  // namespace ZDCore
