/*
 * Lengthens the spikes by one step per purchase and brings out one hidden spike each time. Awake
 * notes the original scales and hides the hidden spikes, Start subscribes and replays earlier
 * purchases at once, and later purchases run the same step as tweens. m_purchases drives both the
 * length factor and the index of the spike to reveal. Restore and OnUpgradePurchased must keep the
 * same arithmetic, or a restarted town would show other spikes than the one that was played.
 */
#include "game/player/SpikeGrowth.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/core/GameplayEvents.h"
#include "game/economy/ShopLevels.h"
#include "game/util/AutoExtensions.h"

void SpikeGrowth::Awake() {
    for (auto& s : m_spikes) m_baseScales.push_back(s ? s->LocalScale() : eng::Vector3::one());
    for (auto& s : m_hiddenSpikes) {
        // A null entry still adds a scale, so index i means the same spike in both lists when a
        // reveal looks up its base scale.
        m_hiddenBaseScales.push_back(s ? s->LocalScale() : eng::Vector3::one());
        if (eng::Transform* t = s.Get()) t->GetGameObject()->SetActive(false);
    }
}

void SpikeGrowth::Start() {
    m_subscriptions.Add(GameplayEvents::UpgradePurchasedEvent, eng::Bind(this, &SpikeGrowth::OnUpgradePurchased));
    // Relies on Awake having stored the base scales and hidden the spikes. With no purchases the
    // loop does not run and the spikes stay as authored.
    Restore(ShopLevels::Purchases(ShopUpgradeType::SPIKES));
}

void SpikeGrowth::Restore(int purchases) {
    // The end state of `purchases` growths, without their tweens: each growth scales a shown spike's
    // length by after / before and its width by 1 + 0.35 (after / before - 1); a hidden spike comes
    // out at the purchase after the one before it, at the length reached then.
    for (int n = 1; n <= purchases; ++n) {
        // LengthFactor reads m_purchases, so the factor has to be taken once before the increment
        // and once after it.
        const float before = LengthFactor();
        ++m_purchases;
        const float after = LengthFactor();
        // With a step of 0.18 the first purchase gives k = 1.18 and w = 1.063. The second goes
        // from 1.18 to 1.36, so k is about 1.153, and the two lengths multiply to 1.36.
        const float k = after / (before > 0.0f ? before : 1.0f);
        const float w = 1.0f + 0.35f * (k - 1.0f);
        auto grow = [&](eng::Transform* t) {
            const eng::Vector3 s = t->LocalScale();
            t->SetLocalScale(eng::Vector3(s.x * w, s.y * k, s.z * w));
        };
        for (auto& s : m_spikes)
            if (eng::Transform* t = s.Get()) grow(t);
        const size_t reveal = static_cast<size_t>(m_purchases - 1);
        // Spikes past the reveal index stay hidden. Once purchases outnumber the hidden spikes,
        // the size check ends the loop and all of them just grow.
        for (size_t i = 0; i < m_hiddenSpikes.size() && i <= reveal; ++i) {
            eng::Transform* t = m_hiddenSpikes[i].Get();
            if (!t) continue;
            if (i < reveal) {
                grow(t);
            } else {
                const eng::Vector3 base = m_hiddenBaseScales[i];
                t->SetLocalScale(eng::Vector3(base.x, base.y * after, base.z));
                t->GetGameObject()->SetActive(true);
            }
        }
    }
}

void SpikeGrowth::OnDestroy() {
    m_subscriptions.Clear();
}

// Grows linearly from the original length: three purchases at 0.18 give 1.54.
float SpikeGrowth::LengthFactor() const { return 1.0f + m_lengthStep * static_cast<float>(m_purchases); }

// Tweens the length factor and scales from the spike's size at the call, so f equal to `from`
// leaves it unchanged. The callback holds a Ref, not the raw pointer, because the spike may be
// destroyed before the tween ends.
void SpikeGrowth::Grow(eng::Transform* spike, float from, float to) {
    // Spikes are long along their local y; they thicken a little as they lengthen.
    ZDGameplay::AutoExtensions::AutoLerpTo(from, to, m_growTime,
                                           [ref = eng::Ref<eng::Transform>(spike), base = spike->LocalScale(),
                                            from](float f) {
                                               eng::Transform* t = ref.Get();
                                               if (!t) return;
                                               const float k = f / (from > 0.0f ? from : 1.0f);
                                               const float w = 1.0f + 0.35f * (k - 1.0f);
                                               t->SetLocalScale(eng::Vector3(base.x * w, base.y * k, base.z * w));
                                           },
                                           {}, ZDGameplay::ZDEase::Type::OUT_BACK, false);
}

void SpikeGrowth::OnUpgradePurchased(ShopUpgradeType type) {
    if (type != ShopUpgradeType::SPIKES) return;
    const float before = LengthFactor();
    ++m_purchases;
    const float after = LengthFactor();
    for (auto& s : m_spikes)
        if (eng::Transform* t = s.Get()) Grow(t, before, after);
    // The first purchase reveals index 0. Spikes before the index are already out and grow with
    // the rest.
    const size_t reveal = static_cast<size_t>(m_purchases - 1);
    for (size_t i = 0; i < m_hiddenSpikes.size(); ++i) {
        eng::Transform* t = m_hiddenSpikes[i].Get();
        if (!t) continue;
        if (i < reveal) {
            Grow(t, before, after);
        } else if (i == reveal) {
            // A new spike pushes out from nothing to the length the others have reached.
            const eng::Vector3 base = m_hiddenBaseScales[i];
            // Shrunk before it is activated, so it does not appear at its full length first.
            t->SetLocalScale(eng::Vector3(base.x, base.y * 0.05f, base.z));
            t->GetGameObject()->SetActive(true);
            // Here f is the length factor itself, not a ratio to a start value, so it multiplies
            // the base scale and the width stays as authored. The reveal takes 1.4 times the
            // growth time: 0.49 against 0.35 by default.
            ZDGameplay::AutoExtensions::AutoLerpTo(
                0.05f, after, m_growTime * 1.4f,
                [ref = eng::Ref<eng::Transform>(t), base](float f) {
                    if (eng::Transform* tt = ref.Get()) tt->SetLocalScale(eng::Vector3(base.x, base.y * f, base.z));
                },
                {}, ZDGameplay::ZDEase::Type::OUT_BACK, false);
        }
    }
}

void SpikeGrowth::Reflect(eng::FieldVisitor& v) {
    // Only the configured fields are listed. The purchase count is rebuilt from ShopLevels in
    // Start.
    v.Field("m_spikes", m_spikes);
    v.Field("m_hiddenSpikes", m_hiddenSpikes);
    v.Field("m_lengthStep", m_lengthStep);
    v.Field("m_growTime", m_growTime);
}

ZD_REGISTER_TYPE(SpikeGrowth);
