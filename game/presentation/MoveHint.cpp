/*
 * Animates a finger in a repeating drag until the creature gets input or the shop opens, then
 * switches the hint off. Both ways end in Finish, which sets the static s_done, so a later
 * instance hides itself in Start.
 */
#include "game/presentation/MoveHint.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameplayEvents.h"
#include "game/core/levels/LevelManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"

namespace ZDCore::UI {

void MoveHint::Start() {
    // Returns before subscribing, so m_subscribed stays false and OnDestroy has nothing to undo.
    if (s_done || LevelManager::CurrentLevel() != 0) {
        GetGameObject()->SetActive(false);
        return;
    }
    GameplayEvents::ShopOpenedEvent += eng::Bind(this, &MoveHint::Finish);
    m_subscribed = true;
    // The resting height is the base for every frame's position, so the offsets do not add up.
    if (eng::RectTransform* f = m_finger.Get()) m_fingerStartY = f->AnchoredPosition().y;
}

void MoveHint::Update() {
    const PlayerMovement* creature = nullptr;
    if (PlayerManager::Exist())
        if (eng::Transform* t = PlayerManager::Instance()->GetPlayerTransform())
            creature = t->GetGameObject()->GetComponent<PlayerMovement>();
    if (creature && creature->InputDown()) {
        Finish();
        return;
    }
    // Press, drag up with an ease, hold, and start again.
    m_time += eng::Time::UnscaledDeltaTime();
    // With a period of 1.6, a time of 0.56 gives phase 0.35, t = 0.5 and eased 0.5: half the drag
    // distance. From phase 0.7 on, t stays at 1 and the finger holds at the top.
    const float phase = std::fmod(m_time, m_period) / m_period;
    const float t = std::clamp(phase / 0.7f, 0.0f, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    if (eng::RectTransform* f = m_finger.Get()) {
        eng::Vector2 p = f->AnchoredPosition();
        p.y = m_fingerStartY + eased * m_dragDistance;
        f->SetAnchoredPosition(p);
    }
}

// Done for the run: the player has moved the creature (or is in the shop, where the panel needs the
// screen).
void MoveHint::Finish() {
    s_done = true;
    GetGameObject()->SetActive(false);
}

void MoveHint::OnDestroy() {
    if (!m_subscribed) return;
    GameplayEvents::ShopOpenedEvent -= eng::Bind(this, &MoveHint::Finish);
    m_subscribed = false;
}

void MoveHint::Reflect(eng::FieldVisitor& v) {
    v.Field("m_finger", m_finger);
    v.Field("m_dragDistance", m_dragDistance);
    v.Field("m_period", m_period);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::MoveHint);
