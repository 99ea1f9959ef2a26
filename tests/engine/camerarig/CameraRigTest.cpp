#include <gtest/gtest.h>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/ImpulseSource.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

VirtualCamera* MakeVcam(const char* name, Vector3 pos, int priority) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(pos);
    auto* v = go->AddComponent<VirtualCamera>();
    v->SetPriority(priority);
    return v;
}

struct Rig {
    zdtest::TestEngine engine{0.02f};  // the standard systems run the rig after LateUpdate
    Transform* camera = nullptr;
    CameraBrain* brain = nullptr;
    Rig() {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        camera = go->GetTransform();
    }
};

TEST(CameraRig, BrainShowsTheHighestPriorityWithAShortBlend) {
    Rig rig;
    VirtualCamera* a = MakeVcam("a", {0, 0, 0}, 10);
    VirtualCamera* b = MakeVcam("b", {10, 0, 0}, 5);
    rig.engine.Step();
    EXPECT_EQ(rig.brain->LiveCamera(), a);
    EXPECT_EQ(rig.camera->Position(), Vector3(0, 0, 0));  // the first camera shown cuts in

    b->SetPriority(20);
    rig.engine.Step();
    EXPECT_EQ(rig.brain->LiveCamera(), b);
    EXPECT_TRUE(rig.brain->IsBlending());
    float x = rig.camera->Position().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 1.0f);
    rig.engine.Step(9);  // 0.2 s of the 0.4 s blend: half way on the eased curve
    EXPECT_NEAR(rig.camera->Position().x, 5.0f, 0.05f);
    rig.engine.Step(11);
    EXPECT_FALSE(rig.brain->IsBlending());
    EXPECT_EQ(rig.camera->Position(), Vector3(10, 0, 0));

    // Equal priorities: the camera enabled last wins; a disabled camera is never shown.
    a->SetPriority(20);
    b->GetGameObject()->SetActive(false);
    b->GetGameObject()->SetActive(true);
    rig.engine.Step();
    EXPECT_EQ(rig.brain->LiveCamera(), b);
    b->SetEnabled(false);
    rig.brain->SetBlendStyle(CameraBlendStyle::Cut);
    rig.engine.Step();
    EXPECT_EQ(rig.brain->LiveCamera(), a);
    EXPECT_EQ(rig.camera->Position(), Vector3(0, 0, 0));
}

TEST(CameraRig, VirtualCamerasFollowWithOffsetAndDampingAndLookAtTargets) {
    Rig rig;
    Transform* target = GameObject::Create("target")->GetTransform();
    VirtualCamera* v = MakeVcam("follow", {0, 0, 0}, 10);
    v->SetFollow(target);
    v->SetLookAt(target);
    v->SetFollowOffset({0, 5, -10});
    v->SetDamping({1, 1, 1});
    rig.engine.Step();
    EXPECT_EQ(rig.camera->Position(), Vector3(0, 5, -10));  // no damping on the first frame
    Vector3 toTarget = (target->Position() - rig.camera->Position()).Normalized();
    EXPECT_GT(Vector3::Dot(rig.camera->Forward(), toTarget), 0.999f);

    target->SetPosition({10, 0, 0});
    rig.engine.Step(5);  // 0.1 s: on the way, far from there
    float x = rig.camera->Position().x;
    EXPECT_GT(x, 0.5f);
    EXPECT_LT(x, 8.0f);
    rig.engine.Step(45);  // 1 s in all: 99% of the way
    EXPECT_NEAR(rig.camera->Position().x, 10.0f, 0.12f);
    EXPECT_NEAR(rig.camera->Position().y, 5.0f, 1e-3f);

    // Game code may take the follow target away and move the virtual camera itself.
    v->SetFollow(nullptr);
    EXPECT_EQ(v->Follow(), nullptr);
    v->SetLookAt(nullptr);
    v->GetTransform()->SetPosition({-3, 1, 0});
    rig.engine.Step();
    EXPECT_EQ(rig.camera->Position(), Vector3(-3, 1, 0));
    // A destroyed target reads as none.
    v->SetFollow(target);
    Object::DestroyImmediate(target->GetGameObject());
    EXPECT_EQ(v->Follow(), nullptr);
    rig.engine.Step();
}

TEST(CameraRig, ImpulsesShakeTheShownCameraAndDieAway) {
    Rig rig;
    MakeVcam("still", {0, 2, 0}, 10);
    auto* source = GameObject::Create("creature")->AddComponent<ImpulseSource>();
    rig.engine.Step();
    EXPECT_EQ(rig.camera->Position(), Vector3(0, 2, 0));
    source->GenerateImpulse();
    float biggest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        rig.engine.Step();
        biggest = std::max(biggest, Vector3::Distance(rig.camera->Position(), Vector3(0, 2, 0)));
    }
    EXPECT_GT(biggest, 0.05f);
    EXPECT_LE(biggest, 0.3f * 1.5f);
    rig.engine.Step(20);  // past the 0.45 s duration
    EXPECT_EQ(rig.camera->Position(), Vector3(0, 2, 0));
    EXPECT_EQ(rig.camera->Rotation(), Quaternion::identity());
    EXPECT_EQ(Impulse::ActiveCount(), 0);
}

}  // namespace
