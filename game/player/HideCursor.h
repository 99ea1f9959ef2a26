#pragma once
// Keeps the mouse cursor hidden over the game, every frame (a phone has none; on a desktop build the
// pointer is the finger).
#include "engine/object/Behaviour.h"

namespace ZDGameplay {

class HideCursor : public eng::Behaviour {
public:
    void Update() override;
};

}  // namespace ZDGameplay
