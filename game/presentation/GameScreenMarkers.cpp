/*
 * Runs the markers from two sides: Update polls the game state every frame for the edge arrows and
 * the carried count, while the "+N" label and the speech bubble react to events subscribed in
 * Start. Each frame FindTargets looks up whatever is still missing, then ShowTarget turns a
 * condition per target into an arrow added or removed. Start also gathers the shop rows that
 * UpgradeAffordable depends on and the cash balance that OnResource measures from. Scene objects
 * are held as Ref and tested again at each use, since they can go away before this object does.
 */
#include "game/presentation/GameScreenMarkers.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/base/Random.h"

#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/base/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/destruction/Building.h"
#include "game/core/GameplayEvents.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopState.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/economy/Shopkeeper.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovementBase.h"
#include "game/presentation/FrameTaskUtils.h"
#include "game/presentation/OnScreenIndicators.h"
#include "game/presentation/TextWriter.h"
#include "game/presentation/UIFollowWorldSpaceObject.h"

namespace ZDCore::UI {

eng::Transform* GameScreenMarkers::FindTagged(const std::string& tag) {
    eng::GameObject* go = eng::GameObject::FindWithTag(tag);
    return go ? go->GetTransform() : nullptr;
}

bool GameScreenMarkers::UpgradeAffordable() const {
    // The override is asked before the row check, so it decides even on a screen that has no shop
    // rows.
    if (s_upgradeAffordable) return s_upgradeAffordable();
    // A screen without a shop panel marks no shop; the shop state knows what is affordable.
    if (m_upgradeRows.empty()) return false;
    const ShopState* state = ShopState::Instance();
    return state && state->AnyAffordable();
}

int GameScreenMarkers::Carried() {
    eng::Transform* creature = PlayerManager::Exist() ? PlayerManager::Instance()->GetPlayerTransform() : nullptr;
    const PlayerMovementBase* movement = creature ? creature->GetGameObject()->GetComponent<PlayerMovementBase>() : nullptr;
    return movement ? movement->CollectedGarbage() : 0;
}

void GameScreenMarkers::Start() {
    m_subscriptions.Add(ZDGameplay::ResourcesManager::ResourceValueChanged, eng::Bind(this, &GameScreenMarkers::OnResource));
    m_subscriptions.Add(GameplayEvents::ShopOpenedEvent, eng::Bind(this, &GameScreenMarkers::OnShopOpened));
    m_subscriptions.Add(GameplayEvents::ShopClosedEvent, eng::Bind(this, &GameScreenMarkers::OnShopClosed));
    if (eng::GameObject* bubble = m_shopBubble.Get()) bubble->SetActive(false);
    if (ZDGameplay::ResourcesManager::Exist()) {
        auto* resources = ZDGameplay::ResourcesManager::Instance();
        // If cash is not registered yet, m_lastCash stays at -1 and the first value OnResource
        // receives only sets the baseline, so an opening balance is not shown as a payment.
        if (resources->IsRegistered(ZDGameplay::ResourcesManager::PLAYER_CASH))
            m_lastCash = resources->GetResource(ZDGameplay::ResourcesManager::PLAYER_CASH);
    }
    // The shop panel's rows, under the screen this object belongs to.
    eng::Transform* screen = GetTransform()->Parent();
    std::vector<ShopUpgradeComponent*> rows;
    (screen ? screen->GetGameObject() : GetGameObject())
        ->GetComponentsInChildren<ShopUpgradeComponent>(rows, true);
    for (ShopUpgradeComponent* row : rows) m_upgradeRows.emplace_back(row);
    if (eng::GameObject* label = m_carriedLabel.Get()) label->SetActive(false);
    if (eng::GameObject* model = m_cashLabelModel.Get()) model->SetActive(false);
}

void GameScreenMarkers::OnDestroy() {
    m_subscriptions.Clear();
    // The arrows are registered through static calls on OnScreenIndicators, not held by this
    // object, so they have to be taken back here. ShowTarget ignores a target that was never
    // found.
    ShowTarget(m_skip.Get(), false, nullptr);
    ShowTarget(m_shop.Get(), false, nullptr);
    ShowTarget(m_building.Get(), false, nullptr);
}

void GameScreenMarkers::FindTargets() {
    // The stage comes in after the screen; look again now and then until both are there.
    if (m_skip && m_shop) return;
    // FindTagged scans every object, so a search is followed by 30 calls that return here: the
    // counter goes from 30 down to 0 and the 31st call searches again. It starts at 0, so the
    // first call searches at once.
    if (m_searchCountdown-- > 0) return;
    m_searchCountdown = 30;
    if (!m_skip) m_skip = FindTagged(m_skipTag);
    if (!m_shop) m_shop = FindTagged(m_shopTag);
    // The buildings come with the same stage: gathered once, when the skip is there.
    if (m_skip && m_buildings.empty()) {
        std::vector<Building*> all;
        ZDCore::Utils::Registered<Building>::Live(all);
        for (Building* b : all) m_buildings.emplace_back(b);
    }
}

// Can be called every frame with the wanted state, because it acts only when that differs from
// HasTarget. The icon is applied only at the moment the arrow is added, so passing another one for
// a target already shown changes nothing.
void GameScreenMarkers::ShowTarget(eng::Transform* target, bool show, eng::Sprite* icon) {
    if (!target) return;
    const bool shown = OnScreenIndicators::HasTarget(target);
    if (show && !shown) {
        OnScreenIndicators::AddTarget(target);
        OnScreenIndicators* indicators = OnScreenIndicators::Current();
        eng::GameObject* arrow = indicators ? indicators->IndicatorOf(target) : nullptr;
        if (arrow && icon) {
            std::vector<eng::UIImage*> images;
            arrow->GetComponentsInChildren<eng::UIImage>(images, true);
            for (eng::UIImage* image : images)
                if (image->GetGameObject()->Name() == "Icon") image->SetSprite(icon);
        }
    }
    if (!show && shown) OnScreenIndicators::RemoveTarget(target);
}

// The nearest building still standing, looked for twice a second: a town has at most a hundred.
void GameScreenMarkers::UpdateNearestBuilding() {
    m_buildingSearchTimer -= eng::Time::DeltaTime();
    // The timer holds the search back only while there is a building to point at; with none, every
    // call searches. A building that falls can therefore stay the target until the timer runs out.
    if (m_buildingSearchTimer > 0.0f && m_building) return;
    m_buildingSearchTimer = m_buildingSearchSeconds;
    eng::Transform* creature =
        PlayerManager::Exist() ? PlayerManager::Instance()->GetPlayerTransform() : nullptr;
    eng::Transform* nearest = nullptr;
    if (creature) {
        float best = std::numeric_limits<float>::max();
        const eng::Vector3 at = creature->Position();
        for (const eng::Ref<Building>& ref : m_buildings) {
            const Building* b = ref.Get();
            if (!b || b->HasBeenDestroyed() || !b->GetGameObject()->ActiveInHierarchy()) continue;
            eng::Vector3 d = b->GetTransform()->Position() - at;
            // Height is left out, so distance is measured along the ground: an offset of (3, 50,
            // 4) counts as 9 + 16 = 25. Squared values are enough for comparing, and on a tie the
            // earlier building in the list is kept.
            d.y = 0.0f;
            const float dd = d.SqrMagnitude();
            if (dd < best) best = dd, nearest = b->GetTransform();
        }
    }
    if (nearest != m_building.Get()) {
        // The old arrow must go before m_building is overwritten, as nothing else remembers that
        // target. The new one gets its arrow from the ShowTarget call that follows in Update.
        ShowTarget(m_building.Get(), false, nullptr);
        m_building = nearest;
    }
}

void GameScreenMarkers::Update() {
    FindTargets();
    const int carried = Carried();
    // The skip needs a count above 0 and the building a count of exactly 0, so these two arrows
    // are never wanted together. The shop arrow is independent of both.
    ShowTarget(m_skip.Get(), carried > 0, m_skipIcon.Get());
    ShowTarget(m_shop.Get(), UpgradeAffordable(), m_shopIcon.Get());
    UpdateNearestBuilding();
    ShowTarget(m_building.Get(), carried == 0, m_buildingIcon.Get());

    eng::GameObject* label = m_carriedLabel.Get();
    eng::Transform* creature =
        PlayerManager::Exist() ? PlayerManager::Instance()->GetPlayerTransform() : nullptr;
    // Comes after the arrows, so a screen without this label still gets them.
    if (!label) return;
    const bool carrying = creature && carried > 0;
    if (carrying) {
        // Set again on every frame of carrying, so the label moves over to a new creature if the
        // player's transform is replaced.
        if (auto* follow = label->GetComponent<UIFollowWorldSpaceObject>()) follow->SetTarget(creature);
        if (eng::Text* text = m_carriedText.Get()) text->SetText(std::to_string(carried));
    }
    if (label->ActiveSelf() != carrying) label->SetActive(carrying);
}

void GameScreenMarkers::OnShopOpened() {
    // A replaced game screen lives until the end of the frame; only the one in play greets.
    if (GetGameObject()->IsDestroyPending()) return;
    eng::GameObject* bubble = m_shopBubble.Get();
    if (!bubble || m_greetings.empty()) return;
    Shopkeeper* keeper = Shopkeeper::First();
    // The speaker is the shopkeeper if there is one, else the shop object, else the creature; with
    // none of them the bubble stays hidden.
    eng::Transform* speaker = keeper ? keeper->GetTransform() : m_shop.Get();
    if (!speaker)
        speaker = PlayerManager::Exist() ? PlayerManager::Instance()->GetPlayerTransform() : nullptr;
    if (!speaker) return;
    if (auto* follow = bubble->GetComponent<UIFollowWorldSpaceObject>()) follow->SetTarget(speaker);
    bubble->SetActive(true);
    auto* writer = bubble->GetComponentInChildren<ZDGameplay::TextWriter>();
    if (!writer) return;
    // The min keeps the index in range should the random value reach 1. With 4 greetings, 0.6
    // gives 2.4 and so index 2, while 1.0 gives 4 and is cut to 3.
    const size_t pick =
        std::min(m_greetings.size() - 1,
                 static_cast<size_t>(eng::Random::Value() * static_cast<float>(m_greetings.size())));
    // A hide still pending from an earlier greeting would otherwise close the bubble in the middle
    // of this one.
    StopTask(m_bubbleHide);
    // The callbacks capture a Ref instead of this, because they run later and the screen may be
    // gone by then.
    eng::Ref<GameScreenMarkers> self(this);
    writer->SetText(m_greetings[pick], m_greetingTypeSpeed, [self] {
        GameScreenMarkers* markers = self.Get();
        if (!markers) return;
        markers->m_bubbleHide =
            markers->StartTask(ZDGameplay::FrameTaskUtils::Delay(markers->m_greetingHoldSeconds, [self] {
                if (GameScreenMarkers* m = self.Get()) m->OnShopClosed();
            }));
    });
}

void GameScreenMarkers::OnShopClosed() {
    StopTask(m_bubbleHide);
    if (eng::GameObject* bubble = m_shopBubble.Get()) bubble->SetActive(false);
}

void GameScreenMarkers::OnResource(const std::string& id, int64_t value) {
    if (id != ZDGameplay::ResourcesManager::PLAYER_CASH) return;
    // With 100 known, a value of 130 shows "+30". A drop to 90 shows nothing but still moves the
    // baseline, so a following 100 shows "+10".
    const int64_t paid = m_lastCash >= 0 ? value - m_lastCash : 0;
    m_lastCash = value;
    if (paid > 0) ShowCashLabel(paid);
}

void GameScreenMarkers::ShowCashLabel(int64_t amount) {
    eng::GameObject* model = m_cashLabelModel.Get();
    eng::Transform* skip = m_skip.Get();
    if (!model || !skip) return;
    eng::GameObject* label = eng::Instantiate(model, GetTransform(), false);
    if (!label) return;
    // The copy is made from a model that Start switched off, so it has to be switched on itself.
    label->SetActive(true);
    if (eng::Text* text = label->GetComponentInChildren<eng::Text>())
        text->SetText("+" + std::to_string(amount));
    auto* follow = label->GetComponent<UIFollowWorldSpaceObject>();
    if (follow) follow->SetTarget(skip);
    const eng::Vector2 start = follow ? follow->m_offset : eng::Vector2();
    eng::Ref<UIFollowWorldSpaceObject> followRef(follow);
    eng::Ref<eng::CanvasGroup> group(label->GetComponent<eng::CanvasGroup>());
    const float rise = m_cashLabelRise;
    // The label rises, slowing down, and fades over the last third of its time, then goes.
    StartTask(ZDGameplay::FrameTaskUtils::LerpFloat(
        0.0f, 1.0f, m_cashLabelSeconds,
        [followRef, group, start, rise](float t) {
            // Ease-out: at t = 0.5 this is 0.75, so with a rise of 160 the label is already 120
            // units up.
            const float eased = 1.0f - (1.0f - t) * (1.0f - t);
            if (UIFollowWorldSpaceObject* f = followRef.Get()) f->m_offset = start + eng::Vector2(0, rise * eased);
            // Dividing by 0.34 makes the fade begin at exactly 1 when t is 0.66, without a jump;
            // at t = 0.83 alpha is 0.5.
            if (eng::CanvasGroup* g = group.Get()) g->SetAlpha(t < 0.66f ? 1.0f : (1.0f - t) / 0.34f);
        },
        [labelRef = eng::Ref<eng::GameObject>(label)] {
            if (eng::GameObject* l = labelRef.Get()) eng::Object::Destroy(l);
        }));
}

// Lists only the set-up values; what is found or counted at run time, such as the targets, the
// buildings and the last cash value, is left out.
void GameScreenMarkers::Reflect(eng::FieldVisitor& v) {
    v.Field("m_carriedLabel", m_carriedLabel);
    v.Field("m_carriedText", m_carriedText);
    v.Field("m_cashLabelModel", m_cashLabelModel);
    v.Field("m_shopBubble", m_shopBubble);
    v.Field("m_greetings", m_greetings);
    v.Field("m_greetingTypeSpeed", m_greetingTypeSpeed);
    v.Field("m_greetingHoldSeconds", m_greetingHoldSeconds);
    v.Field("m_skipTag", m_skipTag);
    v.Field("m_shopTag", m_shopTag);
    v.Field("m_cashLabelSeconds", m_cashLabelSeconds);
    v.Field("m_cashLabelRise", m_cashLabelRise);
    v.Field("m_skipIcon", m_skipIcon);
    v.Field("m_shopIcon", m_shopIcon);
    v.Field("m_buildingIcon", m_buildingIcon);
    v.Field("m_buildingSearchSeconds", m_buildingSearchSeconds);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::GameScreenMarkers);
