#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/Slicer.h"
#include "game/destruction/Block.h"
#include "game/destruction/BlockManager.h"
#include "game/destruction/Building.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/DestructionDemo.h"
#include "game/destruction/SliceableManager.h"
#include "harness/TestEngine.h"

namespace {

int Pieces(eng::GameObject* go) {
    std::vector<Block*> pieces;
    go->GetComponentsInChildren(pieces, true);
    return static_cast<int>(pieces.size());
}

// The whole demo street, headless at a fixed step: slicing, smashing, destruction and the counts.
TEST(DestructionDemoTest, TheBodySmashesTheStreetAndTheCountsAgree) {
    zdtest::TestEngine engine(1.0f / 60.0f);
    Block::ResetForTests();
    SliceableManager::ResetForTests();  // and with it the cutting throttle
    eng::Ref<DestructionDemoDriver> driver = BuildDestructionDemo(DestructionDemoConfig{});
    ASSERT_TRUE(driver) << "the destruction templates load";

    // Every master finishes and every placed cube is replaced by a copy of its master.
    int frames = 0;
    while (!driver->SlicingDone() && frames < 600) engine.Step(), ++frames;
    ASSERT_TRUE(driver->SlicingDone()) << "slicing did not finish in 10 s";
    SliceableManager* manager = SliceableManager::Instance();
    EXPECT_TRUE(manager->Pending().empty());
    int expected = 0;
    std::map<std::string, int> perKind;
    for (const eng::Ref<Building>& b : driver->m_buildings)
        for (const eng::Ref<CubeSlicer>& s : b->cubeSlicers()) {
            CubeSlicer* master = manager->MasterFor(s->ID());
            ASSERT_NE(master, nullptr);
            EXPECT_TRUE(master->Finished());
            EXPECT_FALSE(s->m_object) << "a copy carries no slicer";
            expected += Pieces(master->GetGameObject());
            ++perKind[s->ID()];
        }
    DestructionDemoFigures start = driver->Figures();
    EXPECT_EQ(start.wallCubes, 44);
    EXPECT_EQ(start.masters, static_cast<int>(perKind.size()));
    EXPECT_EQ(start.blocks, expected) << "each copy holds as many blocks as its master";
    EXPECT_EQ(start.attached, start.blocks);
    EXPECT_GT(start.slicingDoneFrame, 0);

    // The body drives through the street; then the rubble settles.
    while (!driver->Finished() && frames < 3600) engine.Step(), ++frames;
    EXPECT_TRUE(driver->Finished()) << "the body got stuck";
    engine.Step(240);

    DestructionDemoFigures f = driver->Figures();
    EXPECT_GT(f.releases, 500);
    EXPECT_GT(f.cascades, 0) << "loosely held blocks fall in cascades";
    EXPECT_GE(f.buildingsDestroyed, 1);
    // How many pieces the smash itself pushes into the canal is a matter of a few (3 on this
    // machine, the same with 0 to 8 slicing workers): the canal's rule is checked with a piece of
    // the street's own rubble dropped into it, so the outcome does not hang on how the blocks fell.
    const eng::GameObject* canal = eng::GameObject::Find("Canal");
    ASSERT_NE(canal, nullptr);
    Block* piece = nullptr;
    for (eng::Transform* t : BlockManager::Instance()->GetTransform()->Children()) {
        Block* b = t->GetGameObject()->GetComponent<Block>();
        if (b && b->Released() && b->GetComponent<eng::Rigidbody>() && !t->GetGameObject()->IsDestroyPending()) {
            piece = b;
            break;
        }
    }
    ASSERT_NE(piece, nullptr) << "no rubble lies in the street";
    std::vector<Block*> carried;
    piece->GetComponentsInChildren(carried, true);
    auto* body = piece->GetComponent<eng::Rigidbody>();
    body->SetVelocity(eng::Vector3::zero());
    piece->GetTransform()->SetPosition(canal->GetTransform()->Position() + eng::Vector3(0, 3, 0));
    const int lostBefore = f.destroyedByWater;
    engine.Step(120);
    f = driver->Figures();
    EXPECT_EQ(f.destroyedByWater, lostBefore + static_cast<int>(carried.size())) << "rubble in the canal is lost";
    EXPECT_GT(f.rubbleOnGround, 0);
    EXPECT_EQ(f.releasedOnGroundNotDead, 0) << "released blocks that reach the ground move to \"DeadBrick\"";
    EXPECT_EQ(f.attached + f.released + f.destroyedByWater + f.removedWithBuildings, f.blocks);
    EXPECT_GE(f.released, f.releases) << "a release takes whatever is glued to the block along";
    EXPECT_EQ(f.blocks, start.blocks);
}

// Every block of the real wall cubes, once cut and glued into clumps, is drawn as the 1.5 m cube it
// is: a block glued to a piece of the wall round a corner took that piece's scale and was drawn as a
// sliver or a slab.
TEST(DestructionDemoTest, CutAndGluedBlocksKeepTheirShape) {
    zdtest::TestEngine engine(1.0f / 60.0f);
    Block::ResetForTests();
    SliceableManager::ResetForTests();
    DestructionDemoConfig config;
    config.buildings = 3;
    eng::Ref<DestructionDemoDriver> driver = BuildDestructionDemo(config);
    ASSERT_TRUE(driver);
    int frames = 0;
    while (!driver->SlicingDone() && frames < 600) engine.Step(), ++frames;
    ASSERT_TRUE(driver->SlicingDone());
    engine.Step(30);  // every copy's gluing pass
    int blocks = 0, glued = 0, cornerGlued = 0;
    for (const eng::Ref<Building>& b : driver->m_buildings)
        for (const eng::Ref<CubeSlicer>& s : b->cubeSlicers()) {
            std::vector<Block*> pieces;
            s->GetGameObject()->GetComponentsInChildren(pieces, true);
            for (Block* piece : pieces) {
                ++blocks;
                if (piece->IsGlued()) ++glued;
                auto* r = piece->GetComponent<eng::MeshRenderer>();
                ASSERT_NE(r, nullptr);
                const eng::Vector3 size = r->WorldBounds().Size();
                const float thinnest = std::min(size.x, std::min(size.y, size.z));
                const float longest = std::max(size.x, std::max(size.y, size.z));
                EXPECT_NEAR(thinnest, 1.5f, 0.01f) << "a sliver in " << s->ID();
                EXPECT_NEAR(longest, 1.5f, 0.01f) << "a slab in " << s->ID();
                // A clump may be a chain (a holder can hang on another block): its top piece sits in the cube.
                eng::Transform* top = piece->GetTransform();
                while (top->Parent() && top->Parent()->GetComponent<Block>()) top = top->Parent();
                if (top->Parent() != s->GetTransform()) ++cornerGlued;
            }
        }
    EXPECT_GT(blocks, 300);
    EXPECT_GT(glued, blocks / 4) << "clumps are still made";
    EXPECT_EQ(cornerGlued, 0) << "a block hangs only on a piece of its own cube";
}

}  // namespace
