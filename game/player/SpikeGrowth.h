#pragma once
// Grows the creature's spikes with each spikes purchase: every spike gets longer, and the hidden
// ones come out one by one.
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/economy/ShopUpgradeType.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Transform;
}

class SpikeGrowth : public eng::Behaviour {
public:
    int Purchases() const { return m_purchases; }
    /// The length factor of the spikes now (1 before any purchase).
    float LengthFactor() const;

    void OnUpgradePurchased(ShopUpgradeType type);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    std::vector<eng::Ref<eng::Transform>> m_spikes;        ///< shown from the start
    std::vector<eng::Ref<eng::Transform>> m_hiddenSpikes;  ///< shown one per purchase, in order
    float m_lengthStep = 0.18f;                            ///< added to the length factor per purchase
    float m_growTime = 0.35f;

private:
    void Grow(eng::Transform* spike, float from, float to);
    /// Takes up the length and spikes of `purchases` purchases at once (a restarted town).
    void Restore(int purchases);
    std::vector<eng::Vector3> m_baseScales, m_hiddenBaseScales;
    int m_purchases = 0;
    ZDGameplay::Subscriptions m_subscriptions;
};
