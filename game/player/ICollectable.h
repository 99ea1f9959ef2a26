#pragma once
// What the creature's mouth swallows: a piece of rubble that flies into the mouth when touched.
namespace eng {
class Transform;
}

class ICollectable {
public:
    virtual ~ICollectable() = default;
    /// False once the piece is on its way (a second touch must not count it again).
    virtual bool CanBeCollected() const = 0;
    /// Starts the flight into `mouth`; announces BlockCollectedEvent.
    virtual void Collected(eng::Transform* mouth) = 0;
};
