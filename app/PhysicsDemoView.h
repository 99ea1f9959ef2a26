#pragma once
// What the PhysicsDemo scene looks like when a run draws it: the physics scene itself has colliders
// only (it is also the physics benchmark, which must not pay for drawing).
namespace zdapp {

/// Adds meshes to the demo's ground, blocks and sphere, a camera that follows the sphere, the sun
/// and the sky. Call after the scene was built; nothing happens when it is not there.
void AddPhysicsDemoView();

}  // namespace zdapp
