#pragma once
// The game screen's markers over the town: edge arrows to the skip while the creature carries
// rubble, to the shop while an upgrade is affordable and to the nearest standing building while it
// carries nothing, each with its own icon; a label over the creature with the pieces
// it carries, a "+N" that rises over the skip when cash is paid, and the shopkeeper's greeting in a
// speech bubble, typed out, when the shop opens.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Sprite;
class Text;
}  // namespace eng
class Building;
class ShopUpgradeComponent;

namespace ZDCore::UI {

class GameScreenMarkers : public eng::Behaviour {
public:
    /// Overrides how the markers tell whether an upgrade is affordable (tests, other shops). None: a
    /// row of the screen's shop panel that is not at its cap costs no more than PLAYER_CASH.
    static inline std::function<bool()> s_upgradeAffordable;
    /// The first object with that tag in the loaded scenes, or null. Scans every object.
    static eng::Transform* FindTagged(const std::string& tag);
    bool UpgradeAffordable() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    /// Pieces carried: the creature's count, swallowed since its last vomit (0 without a creature).
    static int Carried();
    eng::Transform* Skip() const { return m_skip.Get(); }
    eng::Transform* Shop() const { return m_shop.Get(); }
    /// The standing building nearest the creature, the one the third arrow points at (or null).
    eng::Transform* NearestBuilding() const { return m_building.Get(); }

    eng::Ref<eng::GameObject> m_carriedLabel;  ///< a UIFollowWorldSpaceObject, shown while carrying
    eng::Ref<eng::Text> m_carriedText;
    eng::Ref<eng::GameObject> m_cashLabelModel;  ///< copied for each "+N", under this object
    eng::Ref<eng::GameObject> m_shopBubble;      ///< a UIFollowWorldSpaceObject with a TextWriter under it
    std::vector<std::string> m_greetings;        ///< one picked at random each time the shop opens
    float m_greetingTypeSpeed = 0.04f;
    float m_greetingHoldSeconds = 2.5f;
    std::string m_skipTag = "Skip";
    std::string m_shopTag = "Factory";
    float m_cashLabelSeconds = 1.2f;
    float m_cashLabelRise = 160.0f;  ///< canvas units
    eng::AssetRef<eng::Sprite> m_skipIcon;
    eng::AssetRef<eng::Sprite> m_shopIcon;
    eng::AssetRef<eng::Sprite> m_buildingIcon;
    float m_buildingSearchSeconds = 0.5f;  ///< how often the nearest standing building is looked for

private:
    void OnShopOpened();
    void OnShopClosed();
    void OnResource(const std::string& id, int64_t value);
    void FindTargets();
    void ShowTarget(eng::Transform* target, bool show, eng::Sprite* icon);
    void UpdateNearestBuilding();
    void ShowCashLabel(int64_t amount);

    std::vector<eng::Ref<ShopUpgradeComponent>> m_upgradeRows;
    eng::Ref<eng::Transform> m_skip;
    eng::Ref<eng::Transform> m_shop;
    std::vector<eng::Ref<Building>> m_buildings;  ///< the town's buildings, gathered once
    eng::Ref<eng::Transform> m_building;
    float m_buildingSearchTimer = 0.0f;
    int64_t m_lastCash = -1;
    int m_searchCountdown = 0;
    eng::TaskHandle m_bubbleHide;
    ZDGameplay::Subscriptions m_subscriptions;
};

}  // namespace ZDCore::UI
