#pragma once
// Cycles the equipped cosmetic through the owned ones: shows the item the next press equips (or the
// equipped one) and "owned/total"; hidden while only one item is owned.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace ZDGameplay {

class CosmeticData;

class CosmeticButton : public eng::Behaviour {
public:
    static constexpr int MIN_NUM_UNLOCKS = 1;
    void Start() override;
    void Refresh();
    void OnPressed();
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::UIImage> m_cosmeticIcon;
    eng::Ref<eng::Text> m_unlockNumDisplay;
    eng::Ref<eng::Text> m_cosmeticLabel;  ///< kept for content; not written
    bool m_displayNextItem = true;
};

}  // namespace ZDGameplay
