#pragma once
// Where the player hears from (usually on the main camera). With several enabled, the one enabled
// last hears; with none, spatial sounds play as if heard from where they are.
#include "engine/object/Component.h"

namespace eng {

class AudioListener final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
