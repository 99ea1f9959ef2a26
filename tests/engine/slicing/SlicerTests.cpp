/*
 * Runs Slicer::Slice end to end in a small engine: a test builds an object, asks for a cut by a
 * world plane, steps the engine and inspects what the callback was handed. Slice only queues the
 * request, so the engine must step before an answer can be read. CubeFixture builds the object to
 * cut, Answer records the callback, and SliceTestBlock carries fields and references that must
 * survive into the pieces. The fixture owns the source mesh and materials, and each test creates
 * its TestEngine before the fixture, so the engine outlives it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/slicing/SliceTestMeshes.h"
#include "harness/TestEngine.h"
#include "engine/base/Log.h"
#include "engine/content/FieldDump.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/base/Time.h"
#include "engine/slicing/Slicer.h"
#include "engine/slicing/SlicingSystem.h"

using eng::GameObject;
using eng::Plane;
using eng::Vector3;

namespace {

/// Stands in for the game's block: plain fields, references to its own object's parts and one outside.
class SliceTestBlock : public eng::Component {
public:
    int m_hits = 0;
    float m_strength = 0;
    std::string m_kind;
    bool m_canBeReleased = true;
    eng::Ref<eng::Rigidbody> m_rigidbody;
    eng::Ref<eng::Collider> m_collider;
    eng::Ref<GameObject> m_wall;
    // The engine's view of the block: a field without a line here is invisible to every
    // FieldVisitor.
    void Reflect(eng::FieldVisitor& v) override {
        v.Field("m_hits", m_hits);
        v.Field("m_strength", m_strength);
        v.Field("m_kind", m_kind);
        v.Field("m_canBeReleased", m_canBeReleased);
        v.Field("m_rigidbody", m_rigidbody);
        v.Field("m_collider", m_collider);
        v.Field("m_wall", m_wall);
    }
};
ZD_REGISTER_TYPE(SliceTestBlock);

// Turns the reflected fields into text, so two components can be compared with one string
// comparison. The cast back from void* is valid because `c` goes in as a Component*, and the
// virtual Reflect then reaches the real type.
std::string Dump(eng::Component* c) {
    return eng::DumpFields([](void* p, eng::FieldVisitor& v) { static_cast<eng::Component*>(p)->Reflect(v); }, c);
}

/// The results of one Slice as the main thread saw them.
struct Answer {
    // A count rather than a flag, so that a callback run twice shows up as well as one that never
    // ran.
    int calls = 0;
    int64_t frame = -1;
    bool onMain = false;
    // Null both before the answer and when a side has no piece, so tests check `calls` as well.
    GameObject* positive = nullptr;
    GameObject* negative = nullptr;
    // The function keeps a pointer to this Answer, which must stay in place until the engine has
    // delivered. The thread id is taken when Callback() is called, so call it on the main thread.
    eng::Slicer::Callback Callback() {
        return [this, main = std::this_thread::get_id()](GameObject* p, GameObject* n) {
            ++calls;
            frame = eng::Time::FrameCount();
            onMain = std::this_thread::get_id() == main;
            positive = p;
            negative = n;
        };
    }
};

/// A wall cube as the game builds it: under a root, placed, rotated and scaled, with a kinematic body,
/// a box, a renderer, a slicer and a block.
struct CubeFixture {
    GameObject* root = GameObject::Create("Cube root");
    GameObject* wall = GameObject::Create("Wall");
    GameObject* cube = GameObject::Create("Cube", root->GetTransform());
    std::unique_ptr<eng::Material> face = std::make_unique<eng::Material>();
    std::unique_ptr<eng::Material> cap = std::make_unique<eng::Material>();
    std::unique_ptr<eng::Mesh> mesh = std::make_unique<eng::Mesh>(zdtest::MakeBox(), "Cube");
    SliceTestBlock* block = nullptr;
    eng::Slicer* slicer = nullptr;

    explicit CubeFixture(bool box = true) {
        // The offset root makes local and world positions differ: the cube sits at (1, 2, 3)
        // locally and (11, 2, 3) in the world. A piece placed with the wrong one would be noticed.
        root->GetTransform()->SetPosition({10, 0, 0});
        eng::Transform* t = cube->GetTransform();
        t->SetLocalPosition({1, 2, 3});
        t->SetLocalEulerAngles({0, 0, 90});  // the cube's x axis is the world's vertical
        // After the quarter turn the world sees a box 3 wide, 2 high and 1 deep, so the cube spans
        // y from 1 to 3 around its centre at 2. The offsets in the tests build on these numbers.
        t->SetLocalScale({2, 3, 1});
        cube->SetTag("Wall");
        cube->SetLayer(5);
        cube->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh.get());
        auto* renderer = cube->AddComponent<eng::MeshRenderer>();
        renderer->SetSharedMaterial(face.get());
        renderer->SetShadowCasting(eng::ShadowCastingMode::Off);
        auto* body = cube->AddComponent<eng::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetMass(3.5f);
        eng::Collider* collider = nullptr;
        if (box) {
            collider = cube->AddComponent<eng::BoxCollider>();
        } else {
            auto* sphere = cube->AddComponent<eng::SphereCollider>();
            // A trigger, so that a test can tell whether the collider that replaces the sphere
            // keeps the flag.
            sphere->SetIsTrigger(true);
            collider = sphere;
        }
        slicer = cube->AddComponent<eng::Slicer>();
        slicer->SetCapUvScale(0.5f);
        block = cube->AddComponent<SliceTestBlock>();
        // The values differ from the member initialisers, so a piece with a freshly made block
        // would not pass for a copy. Disabling the block does the same for its enabled state.
        block->m_hits = 2;
        block->m_strength = 0.75f;
        block->m_kind = "brick";
        block->m_canBeReleased = false;
        block->m_rigidbody = body;
        block->m_collider = collider;
        block->m_wall = wall;
        block->SetEnabled(false);
    }
    /// The world plane with this normal through the cube's centre, moved `offset` along the normal.
    Plane Through(Vector3 normal, float offset = 0) const {
        // The offset uses the unit normal, so it is in world units whatever the length of
        // `normal`. Up with 0.5 gives the plane y = 2.5.
        return Plane(normal, cube->GetTransform()->Position() + normal.Normalized() * offset);
    }
};

// Measured in mesh space, without the transform's scale. The uncut box has volume 1, so a piece's
// volume is also its share of the whole.
double VolumeOf(GameObject* go) { return zdtest::Volume(go->GetComponent<eng::MeshFilter>()->SharedMesh()->Data()); }

}  // namespace

TEST(Slicer, PiecesAreCopiesOfTheCutObjectUnderItsParentWithItsComponents) {
    zdtest::TestEngine engine;
    CubeFixture f;
    engine.Step(1);
    // Taken before the cut because the source and its components are destroyed in the frame that
    // answers.
    const std::vector<std::string> dumps = {Dump(f.cube->GetComponent<eng::Rigidbody>()),
                                            Dump(f.cube->GetComponent<eng::MeshRenderer>()), Dump(f.slicer)};
    const size_t components = f.cube->ComponentCount();
    // The world's vertical is the cube's x, scaled by 2: half a unit up is a quarter of the mesh.
    const Vector3 up = f.cube->GetTransform()->Up();
    // A Ref, unlike the raw pointer f.cube, can still be tested after the object has been
    // destroyed.
    const eng::Ref<GameObject> source = f.cube;
    bool sourceActive = true, sourceDestroyPending = false;
    Answer a;
    // The source's state is read inside the callback, the last moment when it can be: by the end
    // of the step the object is gone.
    f.slicer->Slice(f.Through(Vector3::up(), 0.5f), 7,
                    [&, answer = a.Callback()](GameObject* positive, GameObject* negative) {
                        sourceActive = f.cube->ActiveSelf();
                        sourceDestroyPending = f.cube->IsDestroyPending();
                        answer(positive, negative);
                    });
    engine.Step(1);
    ASSERT_EQ(a.calls, 1);
    EXPECT_FALSE(sourceActive) << "switched off as soon as its pieces exist";
    EXPECT_TRUE(sourceDestroyPending);
    EXPECT_FALSE(source) << "destroyed at the end of the frame";
    ASSERT_TRUE(a.positive && a.negative);
    // The plane y = 2.5 leaves 0.5 of the height of 2 above it, hence 0.25 and 0.75. The world
    // centres of the pieces are then at y = 2.75 and 1.75, on either side of 2.
    EXPECT_NEAR(VolumeOf(a.positive), 0.25, 1e-5);
    EXPECT_NEAR(VolumeOf(a.negative), 0.75, 1e-5);
    EXPECT_GT(a.positive->GetComponent<eng::Renderer>()->WorldBounds().center.y, 2.0f);
    EXPECT_LT(a.negative->GetComponent<eng::Renderer>()->WorldBounds().center.y, 2.0f);

    for (GameObject* piece : {a.positive, a.negative}) {
        SCOPED_TRACE(piece == a.positive ? "positive" : "negative");
        eng::Transform* t = piece->GetTransform();
        EXPECT_EQ(t->Parent(), f.root->GetTransform());
        // Position and scale are the source's exactly. What sets the pieces apart is their mesh,
        // which keeps the source's origin, not their transform.
        EXPECT_EQ(t->LocalPosition(), Vector3(1, 2, 3));
        EXPECT_EQ(t->LocalScale(), Vector3(2, 3, 1));
        EXPECT_NEAR(Vector3::Distance(t->Up(), up), 0.0f, 1e-6f);
        EXPECT_EQ(piece->Name(), "Cube");
        EXPECT_EQ(piece->Tag(), "Wall");
        EXPECT_EQ(piece->Layer(), 5);
        EXPECT_TRUE(piece->ActiveInHierarchy());
        EXPECT_EQ(piece->ComponentCount(), components);
        // A piece weighs its share of the volume; the body is otherwise the source's.
        auto* pieceBody = piece->GetComponent<eng::Rigidbody>();
        // The shares of 3.5 are 0.875 and 2.625. Mass is then put back to 3.5 so that the dump
        // comparison covers the remaining fields of the body.
        EXPECT_NEAR(pieceBody->Mass(), 3.5f * (piece == a.positive ? 0.25f : 0.75f), 1e-4f);
        pieceBody->SetMass(3.5f);
        EXPECT_EQ(Dump(pieceBody), dumps[0]);
        EXPECT_EQ(Dump(piece->GetComponent<eng::MeshRenderer>()), dumps[1]);
        // These match although the piece's CapSubmesh is 1 and an uncut slicer's is -1, so the
        // dump does not cover that value; it is checked separately below.
        EXPECT_EQ(Dump(piece->GetComponent<eng::Slicer>()), dumps[2]);

        auto* block = piece->GetComponent<SliceTestBlock>();
        ASSERT_NE(block, nullptr);
        EXPECT_FALSE(block->Enabled());
        EXPECT_EQ(block->m_hits, 2);
        EXPECT_EQ(block->m_strength, 0.75f);
        EXPECT_EQ(block->m_kind, "brick");
        EXPECT_FALSE(block->m_canBeReleased);
        EXPECT_EQ(block->m_rigidbody.Get(), piece->GetComponent<eng::Rigidbody>()) << "its own body, not the source's";
        EXPECT_EQ(block->m_collider.Get(), piece->GetComponent<eng::BoxCollider>());
        EXPECT_EQ(block->m_wall.Get(), f.wall) << "references outside the object stay";

        const eng::Mesh* mesh = piece->GetComponent<eng::MeshFilter>()->SharedMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_NE(mesh, f.mesh.get());
        EXPECT_EQ(mesh->SubMeshCount(), 2);
        EXPECT_FALSE(mesh->Data().submeshes[1].empty()) << "the cap is in its own slot";
        auto* box = piece->GetComponent<eng::BoxCollider>();
        // The box is fitted to the piece's own mesh bounds. Both are in local space, so the
        // transform's scale plays no part.
        EXPECT_EQ(box->Center(), mesh->GetBounds().center);
        EXPECT_EQ(box->Size(), mesh->GetBounds().Size());
        auto* renderer = piece->GetComponent<eng::MeshRenderer>();
        EXPECT_EQ(renderer->SharedMaterial(0), f.face.get());
        EXPECT_EQ(renderer->MaterialCount(), 1) << "without a cap material the cap draws with the last one";
        EXPECT_EQ(piece->GetComponent<eng::Slicer>()->CapSubmesh(), 1);
        EXPECT_EQ(piece->GetComponent<eng::Slicer>()->SliceId(), 7);
    }
    // Just the two pieces: the source no longer counts as a child.
    EXPECT_EQ(f.root->GetTransform()->ChildCount(), 2);
}

namespace {
/// Asks for a cut in Update of a chosen frame and logs the Updates around it.
class SliceRequester : public eng::Behaviour {
public:
    void Update() override {
        // Written before any request is made in this Update, so "answered" means that the callback
        // had already run when the frame's Update began.
        log.push_back("update " + std::to_string(eng::Time::FrameCount()) + (answer.calls ? " answered" : ""));
        if (eng::Time::FrameCount() == requestFrame) {
            requested = eng::Time::FrameCount();
            slicer->Slice(plane, 1, answer.Callback());
        }
    }
    eng::Slicer* slicer = nullptr;
    Plane plane;
    int64_t requestFrame = -1, requested = -1;
    Answer answer;
    std::vector<std::string> log;
};
}  // namespace

TEST(Slicer, AnswersOnTheMainThreadBeforeUpdateOfTheNextFrame) {
    for (int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        zdtest::TestEngine engine;
        eng::SlicingSystem::Current()->SetWorkerCount(workers);
        CubeFixture f;
        auto* r = GameObject::Create("requester")->AddComponent<SliceRequester>();
        r->slicer = f.slicer;
        r->plane = f.Through(Vector3::forward());
        engine.Step(1);
        // Between steps FrameCount is the frame just finished, so adding 1 picks the frame that
        // the next Step runs.
        r->requestFrame = eng::Time::FrameCount() + 1;
        engine.Step(1);
        // The request was made in Update, after this frame's point of delivery. Even with no
        // workers, or with a job already done, the answer waits for the next step; the tests that
        // call Slice between steps need only one.
        EXPECT_EQ(r->answer.calls, 0);
        EXPECT_EQ(f.slicer->PendingSlices(), 1);
        engine.Step(1);
        EXPECT_EQ(r->answer.calls, 1);
        EXPECT_EQ(r->answer.frame, r->requested + 1);
        EXPECT_TRUE(r->answer.onMain);
        EXPECT_TRUE(r->answer.positive && r->answer.negative);
        EXPECT_EQ(r->log.back(), "update " + std::to_string(r->requested + 1) + " answered");
    }
}

TEST(Slicer, APlaneThatMissesLeavesTheObjectAsItIsOnItsSide) {
    struct Case {
        float offset;
        bool positive;
    };
    // The cube reaches 1 unit above and below its centre. At -3 the plane is y = -1 and the cube
    // lies wholly above it; at 3 it is y = 5 and the cube lies below. At -1 it is y = 1, and mere
    // contact counts as a miss.
    for (const Case& c : {Case{-3, true}, Case{3, false}, Case{-1, true}}) {  // -1: touches the bottom face
        SCOPED_TRACE(c.offset);
        zdtest::TestEngine engine;
        CubeFixture f;
        // Counted after the fixture is built, so any object that the request adds would change the
        // number.
        const size_t objects = GameObject::All().size();
        Answer a;
        f.slicer->Slice(f.Through(Vector3::up(), c.offset), 1, a.Callback());
        engine.Step(2);
        ASSERT_EQ(a.calls, 1);
        // The answer hands back the source itself, in the slot of the side it lies on, and null in
        // the other.
        EXPECT_EQ(a.positive, c.positive ? f.cube : nullptr);
        EXPECT_EQ(a.negative, c.positive ? nullptr : f.cube);
        EXPECT_EQ(GameObject::All().size(), objects) << "no copy is made";
        EXPECT_TRUE(f.cube->ActiveSelf());
        EXPECT_FALSE(f.cube->IsDestroyPending());
        EXPECT_EQ(f.cube->GetComponent<eng::MeshFilter>()->SharedMesh(), f.mesh.get());
        EXPECT_EQ(f.slicer->CapSubmesh(), -1);
    }
}

TEST(Slicer, CollidersOtherThanBoxesBecomeConvexHullsOfThePieces) {
    zdtest::TestEngine engine;
    CubeFixture f(/*box=*/false);
    auto owned = std::make_unique<eng::PhysicMaterial>(0.3f);
    eng::PhysicMaterial* material = owned.get();
    // The pieces must refer to this same material, not to a copy, so the test keeps the raw
    // pointer for comparison.
    f.cube->GetComponent<eng::SphereCollider>()->SetSharedMaterial(material);
    Answer a;
    f.slicer->Slice(f.Through(Vector3::right()), 1, a.Callback());
    engine.Step(1);
    ASSERT_TRUE(a.positive && a.negative);
    for (GameObject* piece : {a.positive, a.negative}) {
        EXPECT_EQ(piece->GetComponent<eng::SphereCollider>(), nullptr);
        auto* hull = piece->GetComponent<eng::MeshCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_TRUE(hull->Convex());
        EXPECT_TRUE(hull->IsTrigger());
        EXPECT_EQ(hull->SharedMaterial(), material);
        ASSERT_TRUE(hull->SharedMesh());
        EXPECT_EQ(hull->SharedMesh()->positions, piece->GetComponent<eng::MeshFilter>()->SharedMesh()->Data().positions);
        // The block referred to the sphere, which the pieces no longer have. The reference must
        // follow to the hull that took its place, although the collider's type has changed.
        EXPECT_EQ(piece->GetComponent<SliceTestBlock>()->m_collider.Get(), hull);
    }
}

TEST(Slicer, AMovingBodyGoesOnMovingInPieces) {
    zdtest::TestEngine engine;
    CubeFixture f;
    auto* body = f.cube->GetComponent<eng::Rigidbody>();
    body->SetIsKinematic(false);
    // Without gravity the velocity stays as set, so one fixed vector can be expected however many
    // steps go by.
    body->SetUseGravity(false);
    engine.Step(1);
    body->SetVelocity({0, 0, 4});
    engine.Step(1);
    Answer a;
    f.slicer->Slice(f.Through(Vector3::up()), 1, a.Callback());
    // The first step delivers the answer. The second carries the pieces through another frame
    // while they touch along the cut, so a push between them would show in their velocity.
    engine.Step(2);
    ASSERT_TRUE(a.positive && a.negative);
    for (GameObject* piece : {a.positive, a.negative})
        EXPECT_NEAR(Vector3::Distance(piece->GetComponent<eng::Rigidbody>()->Velocity(), {0, 0, 4}), 0.0f, 1e-3f);
}

TEST(Slicer, RepeatedHalvingThroughSliceKeepsTheVolumeAndTheCapSlot) {
    zdtest::TestEngine engine;
    eng::SlicingSystem::Current()->SetWorkerCount(2);
    CubeFixture f;
    f.slicer->SetCapMaterial(f.cap.get());
    std::vector<GameObject*> pieces{f.cube};
    const Vector3 normals[3] = {Vector3::up(), Vector3::forward(), Vector3::right()};
    // Four rounds turn one piece into 2, 4, 8 and 16. The normals come round again at level 3,
    // which cuts along up a second time.
    for (int level = 0; level < 4; ++level) {
        // The callbacks hold a reference to `next`, so the engine must step before this iteration
        // ends. They run on the main thread, and so need no lock to append.
        std::vector<GameObject*> next;
        for (GameObject* piece : pieces) {
            // Each plane goes through the piece's own centre, so it cannot miss. The object's
            // origin would not do, since all pieces share it.
            const Vector3 centre = piece->GetComponent<eng::Renderer>()->WorldBounds().center;
            piece->GetComponent<eng::Slicer>()->Slice(Plane(normals[level % 3], centre), level,
                                                      [&next](GameObject* p, GameObject* n) {
                                                          next.push_back(p);
                                                          next.push_back(n);
                                                      });
        }
        engine.Step(1);
        ASSERT_EQ(next.size(), pieces.size() * 2);
        pieces = std::move(next);
    }
    engine.Step(1);
    EXPECT_EQ(f.root->GetTransform()->ChildCount(), 16);
    double volume = 0;
    for (GameObject* piece : pieces) {
        ASSERT_NE(piece, nullptr);
        volume += VolumeOf(piece);
        // From the second round on, the pieces being cut already have a cap. New caps must join
        // slot 1 rather than open a third submesh, and the materials must stay at two.
        EXPECT_EQ(piece->GetComponent<eng::MeshFilter>()->SharedMesh()->SubMeshCount(), 2);
        EXPECT_EQ(piece->GetComponent<eng::Slicer>()->CapSubmesh(), 1);
        EXPECT_EQ(piece->GetComponent<eng::MeshRenderer>()->MaterialCount(), 2);
        EXPECT_EQ(piece->GetComponent<eng::MeshRenderer>()->SharedMaterial(1), f.cap.get());
    }
    EXPECT_NEAR(volume, 1.0, 1e-5);
}

TEST(Slicer, RequestsThatCannotBeCutAnswerEmptyAndLeaveTheObject) {
    zdtest::TestEngine engine;
    eng::LogCapture log;
    {  // nothing to cut
        GameObject* bare = GameObject::Create("Bare");
        Answer a;
        // There is no MeshFilter on this object, so the request has no mesh to work on.
        bare->AddComponent<eng::Slicer>()->Slice(Plane(Vector3::up(), 0.0f), 3, a.Callback());
        EXPECT_EQ(a.calls, 0) << "answers at the same point of the frame as any cut";
        engine.Step(1);
        EXPECT_EQ(a.calls, 1);
        EXPECT_TRUE(!a.positive && !a.negative);
        EXPECT_TRUE(log.Contains("'Bare' (slice 3)")) << "the error names the object and the request";
        EXPECT_FALSE(bare->IsDestroyPending());
    }
    {  // a mesh the cut rejects
        CubeFixture f;
        // The box has 24 vertices and 36 indices. The added index points outside the vertices and
        // also leaves an incomplete triangle.
        f.mesh->EditData().submeshes[0].push_back(999);
        f.mesh->MarkModified();
        Answer a;
        f.slicer->Slice(f.Through(Vector3::up()), 4, a.Callback());
        engine.Step(1);
        EXPECT_EQ(a.calls, 1);
        EXPECT_TRUE(!a.positive && !a.negative);
        EXPECT_TRUE(f.cube->ActiveSelf());
        EXPECT_FALSE(f.cube->IsDestroyPending());
    }
    {  // the object goes before the answer; a second cut of an object already cut
        CubeFixture f, g;
        Answer gone, first, second;
        f.slicer->Slice(f.Through(Vector3::up()), 5, gone.Callback());
        // Destroyed with its request still queued. The callback must run all the same, once, with
        // no pieces.
        eng::Object::Destroy(f.cube);
        g.slicer->Slice(g.Through(Vector3::up()), 6, first.Callback());
        // Both cuts are queued before either is answered. The first uses up the object, so the
        // second finds it already cut and answers empty.
        g.slicer->Slice(g.Through(Vector3::right()), 7, second.Callback());
        engine.Step(1);
        EXPECT_EQ(gone.calls, 1);
        EXPECT_TRUE(!gone.positive && !gone.negative);
        EXPECT_TRUE(first.positive && first.negative);
        EXPECT_EQ(second.calls, 1);
        EXPECT_TRUE(!second.positive && !second.negative);
        EXPECT_EQ(g.root->GetTransform()->ChildCount(), 2) << "one cut's pieces, and the source is gone";
    }
    // Four requests came back empty, and the log must show at least two errors and two warnings.
    // These are lower bounds, so a case may log more than one entry.
    EXPECT_GE(log.Count(eng::LogType::Error), 2);
    EXPECT_GE(log.Count(eng::LogType::Warning), 2);
}
