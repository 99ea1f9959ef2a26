#pragma once
namespace eng {

/// A subsystem plugged into the frame. Hooks run in the order systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual const char* SystemName() const = 0;
    /// Step 1: read platform events and input.
    virtual void PollInput() {}
    /// Step 2, once per fixed step after FixedUpdate and the tasks waiting for it: step the world
    /// and raise contact callbacks.
    virtual void PhysicsStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    /// Step 3, before Start and Update: hand back results of background work.
    virtual void BeforeUpdate() {}
    /// Step 4, after Update and its tasks: scene loads that complete create their objects.
    virtual void AfterUpdate() {}
    /// Step 5, before LateUpdate: animators advance.
    virtual void Animate(float deltaTime) { (void)deltaTime; }
    /// Step 5, after LateUpdate: cameras follow, layouts settle.
    virtual void AfterLateUpdate() {}
    /// Step 6.
    virtual void Render() {}
    /// Step 7, after end-of-frame tasks and before deferred destroys.
    virtual void EndOfFrame() {}
    /// When the engine shuts down, in reverse order of adding, after every object is destroyed.
    virtual void Shutdown() {}
};

}  // namespace eng
