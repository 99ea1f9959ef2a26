/*
 * Adds a click handler to a button and queues its removal, holding the button by Ref so a
 * destroyed one is skipped.
 */
#include "game/util/Subscriptions.h"

#include "engine/object/Ref.h"
#include "engine/ui/Button.h"

namespace ZDGameplay {

void Subscriptions::AddClick(eng::Button* button, eng::Delegate<> handler) {
    if (!button) return;
    button->OnClick().AddListener(handler);
    eng::Ref<eng::Button> ref(button);
    m_undo.emplace_back([ref, handler] {
        if (eng::Button* b = ref.Get()) b->OnClick().RemoveListener(handler);
    });
}

}  // namespace ZDGameplay
