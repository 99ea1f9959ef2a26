/*
 * Holds the hub's events as function-local statics, created on first use, and relays the
 * application's back action into one of them. Asking for SystemBackPressed is what installs the
 * relay.
 */
#include "game/presentation/CoreEventHub.h"

#include "engine/runtime/Application.h"

namespace ZDCore {

namespace {
void RelayBackAction() {
    CoreEventHub::SendSystemBackPressed();
}

// Kept apart from SystemBackPressed so that sending the event does not also connect the relay.
eng::Event<>& BackEvent() {
    static eng::Event<> e;
    return e;
}
}  // namespace

eng::Event<UI::PopUpBase*>& CoreEventHub::PopUpShown() {
    static eng::Event<UI::PopUpBase*> e;
    return e;
}

eng::Event<UI::PopUpBase*>& CoreEventHub::PopUpClosed() {
    static eng::Event<UI::PopUpBase*> e;
    return e;
}

eng::Event<>& CoreEventHub::SystemBackPressed() {
    ConnectBackAction();
    return BackEvent();
}

void CoreEventHub::SendPopUpShown(UI::PopUpBase* popup) {
    PopUpShown().Send(popup);
}
void CoreEventHub::SendPopUpClosed(UI::PopUpBase* popup) {
    PopUpClosed().Send(popup);
}
void CoreEventHub::SendSystemBackPressed() {
    BackEvent().Send();
}

void CoreEventHub::ConnectBackAction() {
    const eng::Delegate<> relay(&RelayBackAction);
    eng::Event<>& back = eng::Application::BackAction();
    // Without this test, each access to SystemBackPressed would add another relay and one back
    // press would be sent several times.
    if (!back.Contains(relay)) back += relay;
}

}  // namespace ZDCore
