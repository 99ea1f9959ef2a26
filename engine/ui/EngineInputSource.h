#pragma once
// The UI's view of the engine's input (eng::Input): each finger is a pointer (the held mouse is
// finger 0, as Input reports it), and with no finger down the mouse is pointer -1, hovering.
#include "engine/ui/UIInputSource.h"

namespace eng {

class EngineInputSource : public UIInputSource {
public:
    void GetPointers(std::vector<UIPointer>& out) const override;
    Vector2 ScrollDelta() const override;
    std::string TextInput() const override;
    void GetKeysDown(std::vector<UIKey>& out) const override;
};

}  // namespace eng
