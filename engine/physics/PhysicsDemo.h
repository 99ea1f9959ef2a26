#pragma once
// The physics benchmark scene: a sphere ploughing through rows of kinematic block walls. Blocks the
// sphere comes within 0.05 m of are released into dynamic bodies and fall as debris.
// `--scene PhysicsDemo [--demo-walls N] [--demo-size WxHxD]`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/physics/PhysicMaterial.h"

namespace eng {

class Collider;
class Rigidbody;

struct PhysicsDemoConfig {
    int walls = 20;
    int width = 8;   ///< blocks along z
    int height = 8;  ///< blocks up
    int depth = 4;   ///< blocks along x
};

/// Reads "WxHxD" (each at least 1); false when the text is not of that form.
bool ParsePhysicsDemoSize(const std::string& text, PhysicsDemoConfig& config);

/// One wall of the scene: where it starts along x and its lateral offset.
struct PhysicsDemoWall {
    float x0 = 0;
    float zOffset = 0;
};
/// The walls' placement, drawn from the scene's fixed generator.
std::vector<PhysicsDemoWall> PhysicsDemoLayout(const PhysicsDemoConfig& config);

/// Drives the scene each step: pushes the sphere on and releases the blocks it reaches.
class PhysicsDemoDriver : public Behaviour {
public:
    void FixedUpdate() override;
    void Update() override;

    Ref<Rigidbody> m_sphere;
    int m_released = 0;
    int m_blockLayer = 0;
    std::vector<double> m_stepMs;  ///< wall-clock milliseconds per step: releases plus the physics step
    std::vector<Ref<Rigidbody>> m_releasedBodies;
    std::unique_ptr<PhysicMaterial> m_grip;  ///< the scene's one surface: friction 1, no bounce

private:
    std::vector<Collider*> m_found;
    double m_fixedMs = 0;
    int64_t m_lastStep = -1;
};

/// Builds the scene in the active scene and returns its driver.
PhysicsDemoDriver* BuildPhysicsDemo(const PhysicsDemoConfig& config);

}  // namespace eng
