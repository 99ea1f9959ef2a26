/*
 * Tests the cutting of a convex mesh by a plane into two pieces, each closed by a cap. Most tests
 * send a box or an engine shape through CutConvexMesh, assert the outcome, and then measure what
 * does not depend on the triangle layout: signed volume, bounds, closedness and the facing of the
 * cap. The outcome comes first because the pieces are empty unless it is Cut. The positive piece
 * lies on the side the plane's normal points to, so its cap faces against the normal and the
 * negative piece's cap faces along it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Primitives.h"
#include "engine/slicing/MeshCut.h"
#include "engine/slicing/SliceTestMeshes.h"

using eng::CutConvexMesh;
using eng::MeshCutOutcome;
using eng::MeshData;
using eng::Plane;
using eng::Vector3;
using zdtest::IsClosedAndConsistent;
using zdtest::MakeBox;
using zdtest::Volume;

namespace {

void ExpectBounds(const eng::Bounds& b, Vector3 min, Vector3 max, float tol = 1e-5f) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.Min()[i], min[i], tol) << "axis " << i;
        EXPECT_NEAR(b.Max()[i], max[i], tol) << "axis " << i;
    }
}

/// Every cap triangle faces `outward` and carries it as its vertex normal.
void ExpectCapFaces(const MeshData& m, size_t capSlot, Vector3 outward) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. The slot must hold
    // nothing but cap triangles, since every triangle in it is checked.
    ASSERT_GT(m.submeshes.size(), capSlot);
    const auto& cap = m.submeshes[capSlot];
    ASSERT_FALSE(cap.empty());
    for (size_t t = 0; t < cap.size(); t += 3) {
        const Vector3 &a = m.positions[cap[t]], &b = m.positions[cap[t + 1]], &c = m.positions[cap[t + 2]];
        // The cross product of two edges points the way the winding faces. Only its sign matters,
        // so it is not normalised, but a triangle without area gives 0 and fails.
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), outward), 0.0f) << "cap triangle " << t / 3;
        // Cap corners carry the flat normal of the cap, so they need vertices apart from the side
        // faces that meet the same rim with other normals.
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(m.normals[cap[t + k]] == outward);
    }
}

}  // namespace

TEST(MeshCut, UnitCubeThroughCentreGivesTwoHalfBoxes) {
    const MeshData cube = MakeBox();
    ASSERT_NEAR(Volume(cube), 1.0, 1e-6);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        Vector3 n;
        n[axis] = 1;
        auto r = CutConvexMesh(cube, Plane(n, Vector3()));
        ASSERT_EQ(r.outcome, MeshCutOutcome::Cut) << r.error;
        EXPECT_NEAR(Volume(r.positive), 0.5, 1e-6);
        EXPECT_NEAR(Volume(r.negative), 0.5, 1e-6);
        EXPECT_TRUE(IsClosedAndConsistent(r.positive));
        EXPECT_TRUE(IsClosedAndConsistent(r.negative));
        // For axis 0 the negative half spans (-0.5, -0.5, -0.5) to (0, 0.5, 0.5), and the positive
        // half starts at x = 0.
        Vector3 lo(-0.5f, -0.5f, -0.5f), hi(0.5f, 0.5f, 0.5f), mid = hi;
        mid[axis] = 0;
        ExpectBounds(r.negative.ComputeBounds(), lo, mid);
        Vector3 lo2 = lo;
        lo2[axis] = 0;
        ExpectBounds(r.positive.ComputeBounds(), lo2, hi);
        eng::Bounds both = r.positive.ComputeBounds();
        both.Encapsulate(r.negative.ComputeBounds());
        ExpectBounds(both, lo, hi);
        // The source's slot stays slot 0; the cap gets slot 1 and faces out of each piece.
        ASSERT_EQ(r.positive.submeshes.size(), 2u);
        ExpectCapFaces(r.positive, 1, -n);
        ExpectCapFaces(r.negative, 1, n);
        EXPECT_TRUE(r.positive.blendShapes.empty());
    }
}

// Planes through vertices and edges, off-centre and oblique: exact volumes, closed pieces, no slivers.
TEST(MeshCut, DegenerateAndObliquePlanesGiveClosedPiecesOfExactVolume) {
    // The length of (1, 1, 1). A distance of -0.5 / s3 from the unit normal gives the plane x + y
    // + z = 0.5, which passes through three corners such as (0.5, 0.5, -0.5). It cuts off a
    // tetrahedron with three edges of length 1 around (0.5, 0.5, 0.5), whose volume is 1/6.
    const float s3 = std::sqrt(3.0f);
    struct Case {
        const char* name;
        Plane plane;
        // A negative value means no exact figure is given; then only the sum of both pieces and
        // their minimum size are checked.
        double positiveVolume;
    } cases[] = {
        {"through two opposite edges", Plane(Vector3(1, 1, 0), Vector3()), 0.5},
        {"through three corners", Plane(Vector3(1, 1, 1), -0.5f / s3), 1.0 / 6.0},
        {"through an edge and the centre", Plane(Vector3(1, 0, 1), Vector3()), 0.5},
        {"off centre", Plane(Vector3(0, 1, 0), Vector3(0, 0.25f, 0)), 0.25},
        {"oblique off centre", Plane(Vector3(0.3f, -0.8f, 0.5f), Vector3(0.1f, 0.05f, -0.1f)), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = CutConvexMesh(MakeBox(), c.plane);
        ASSERT_EQ(r.outcome, MeshCutOutcome::Cut) << r.error;
        const double vp = Volume(r.positive), vn = Volume(r.negative);
        EXPECT_NEAR(vp + vn, 1.0, 1e-5);
        if (c.positiveVolume >= 0) {
            EXPECT_NEAR(vp, c.positiveVolume, 1e-5);
        }
        // The sum alone would also hold for a whole box and an empty sliver, so each piece must
        // have real volume too.
        EXPECT_GT(vp, 0.01);
        EXPECT_GT(vn, 0.01);
        EXPECT_TRUE(IsClosedAndConsistent(r.positive));
        EXPECT_TRUE(IsClosedAndConsistent(r.negative));
        // Vertices made by the cut lie on the plane within rounding, so each side allows a small
        // overshoot.
        for (const Vector3& p : r.positive.positions) EXPECT_GT(c.plane.GetDistanceToPoint(p), -1e-5f);
        for (const Vector3& p : r.negative.positions) EXPECT_LT(c.plane.GetDistanceToPoint(p), 1e-5f);
        // Uses the normal stored in the plane, as those written in the table are not all of unit
        // length while cap normals are compared directly.
        ExpectCapFaces(r.positive, 1, -c.plane.normal);
        ExpectCapFaces(r.negative, 1, c.plane.normal);
    }
}

// The engine's own shapes, curved ones with poles and seams included: no volume appears or vanishes and
// the caps face out of their pieces.
TEST(MeshCut, EngineShapesKeepTheirVolume) {
    const Plane planes[] = {Plane(Vector3::up(), Vector3()), Plane(Vector3(0.3f, 1, 0.2f), Vector3(0.1f, 0.2f, 0)),
                            Plane(Vector3(1, 0, 1), Vector3(0.2f, 0, 0))};
    for (eng::PrimitiveType type : {eng::PrimitiveType::Cube, eng::PrimitiveType::Sphere,
                                    eng::PrimitiveType::Cylinder, eng::PrimitiveType::Capsule}) {
        const MeshData shape = eng::Primitives::Create(type);
        const double volume = Volume(shape);
        // Volume is signed by the winding. A shape wound the other way would give a negative
        // number here, and the sums below would lose their meaning.
        ASSERT_GT(volume, 0.1) << "engine primitives wind the engine's way";
        for (const Plane& plane : planes) {
            // The pointer difference is the index of the plane in the array.
            SCOPED_TRACE(testing::Message() << static_cast<int>(type) << " plane " << (&plane - planes));
            auto r = CutConvexMesh(shape, plane);
            ASSERT_EQ(r.outcome, MeshCutOutcome::Cut) << r.error;
            // The tolerance grows with the shape's volume, because the shapes differ in size.
            EXPECT_NEAR(Volume(r.positive) + Volume(r.negative), volume, 1e-5 * volume);
            EXPECT_GT(Volume(r.positive), 0.0);
            EXPECT_GT(Volume(r.negative), 0.0);
            // By default the cap is added after the source's own slots, so its index equals the
            // number of slots the source has.
            ExpectCapFaces(r.positive, shape.submeshes.size(), -plane.normal);
            ExpectCapFaces(r.negative, shape.submeshes.size(), plane.normal);
        }
    }
}

TEST(MeshCut, PlaneThatMissesOrOnlyTouchesGivesOnePieceUnchanged) {
    const float s3 = std::sqrt(3.0f);
    struct Case {
        const char* name;
        Plane plane;
        MeshCutOutcome outcome;
    } cases[] = {
        {"far above", Plane(Vector3::up(), Vector3(0, 3, 0)), MeshCutOutcome::AllNegative},
        {"far below", Plane(Vector3::up(), Vector3(0, -3, 0)), MeshCutOutcome::AllPositive},
        {"on the top face", Plane(Vector3::up(), Vector3(0, 0.5f, 0)), MeshCutOutcome::AllNegative},
        {"on the bottom face", Plane(Vector3::up(), Vector3(0, -0.5f, 0)), MeshCutOutcome::AllPositive},
        {"touching an edge", Plane(Vector3(1, 1, 0), Vector3(0.5f, 0.5f, 0)), MeshCutOutcome::AllNegative},
        {"touching a corner", Plane(Vector3(1, 1, 1), -1.5f / s3), MeshCutOutcome::AllNegative},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = CutConvexMesh(MakeBox(), c.plane);
        EXPECT_EQ(r.outcome, c.outcome) << r.error;
        // Neither piece is filled, not even on the side that holds everything, so a caller has to
        // go on with its source mesh.
        EXPECT_TRUE(r.positive.positions.empty());
        EXPECT_TRUE(r.negative.positions.empty());
    }
}

// Halving along y, then z, then x, and round again, as the wall cubes are cut: each piece is cut
// through the centre of its bounds.
TEST(MeshCut, RepeatedHalvingLosesNoVolumeAndCountsNoneTwice) {
    struct Case {
        int a, b, c;  // halvings along y, z, x
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 1}, {2, 2, 2}, {3, 3, 3}, {4, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b << "," << c.c);
        const int maxCounts[3] = {c.a, c.b, c.c};
        const Vector3 normals[3] = {Vector3::up(), Vector3::forward(), Vector3::right()};
        // counts holds how many times the piece has been halved along y, z and x, in the order of
        // normals and maxCounts.
        struct Piece {
            MeshData mesh;
            int counts[3];
        };
        std::vector<Piece> work{{MakeBox(), {0, 0, 0}}}, done;
        // Each pass handles one axis for all open pieces, then turns to the next. The loop ends
        // once every piece has moved to done.
        for (int axis = 0; !work.empty(); axis = (axis + 1) % 3) {
            std::vector<Piece> next;
            for (Piece& p : work) {
                if (p.counts[axis] >= maxCounts[axis]) {
                    // A piece that needs no more cuts on this axis waits for the next pass if
                    // another axis still has some, and is finished otherwise. With {0, 2, 1} the y
                    // pass only hands the box on, then z and x cut it into 4, and the second z
                    // pass makes 8.
                    const bool more = p.counts[0] < c.a || p.counts[1] < c.b || p.counts[2] < c.c;
                    (more ? next : done).push_back(std::move(p));
                    continue;
                }
                // The pieces of a box cut along its axes are boxes again, so a plane through the
                // centre of the bounds halves the volume exactly. Slot 1 does not exist at the
                // first cut and is created; later cuts add their caps to it.
                auto r = CutConvexMesh(p.mesh, Plane(normals[axis], p.mesh.ComputeBounds().center), {.capSubmesh = 1});
                ASSERT_EQ(r.outcome, MeshCutOutcome::Cut) << r.error;
                for (MeshData* m : {&r.positive, &r.negative}) {
                    Piece child{std::move(*m), {p.counts[0], p.counts[1], p.counts[2]}};
                    ++child.counts[axis];
                    next.push_back(std::move(child));
                }
            }
            work = std::move(next);
        }
        // Each halving doubles the count: {2, 2, 2} gives 1 << 6 = 64 pieces of volume 1/64 each.
        const int expected = 1 << (c.a + c.b + c.c);
        ASSERT_EQ(static_cast<int>(done.size()), expected);
        double total = 0, overlap = 0;
        for (size_t i = 0; i < done.size(); ++i) {
            const double v = Volume(done[i].mesh);
            EXPECT_NEAR(v, 1.0 / expected, 1e-6);
            EXPECT_TRUE(IsClosedAndConsistent(done[i].mesh));
            EXPECT_LE(done[i].mesh.submeshes.size(), 2u);  // caps of every generation share slot 1
            total += v;
            const eng::Bounds bi = done[i].mesh.ComputeBounds();
            // Running j below i takes each pair of pieces once and leaves out a piece paired with
            // itself.
            for (size_t j = 0; j < i; ++j) {
                const eng::Bounds bj = done[j].mesh.ComputeBounds();
                // The shared volume of two boxes is the product of their overlaps per axis. Gaps
                // are raised to 0 first, since two negative gaps would otherwise multiply into a
                // positive volume.
                double common = 1;
                for (int k = 0; k < 3; ++k) {
                    common *= std::max(0.0, static_cast<double>(std::min(bi.Max()[k], bj.Max()[k])) -
                                                std::max(bi.Min()[k], bj.Min()[k]));
                }
                overlap += common;
            }
        }
        EXPECT_NEAR(total, 1.0, 1e-5);
        EXPECT_LT(overlap, 1e-6);  // one piece counted twice would overlap by 1 / 2^(a+b+c)
    }
}

TEST(MeshCut, CutEdgesInterpolateAttributes) {
    // Colours run black to white from bottom to top, UVs 0 to 1 across each side face.
    auto r = CutConvexMesh(MakeBox(), Plane(Vector3::up(), Vector3(0, -0.25f, 0)));
    ASSERT_EQ(r.outcome, MeshCutOutcome::Cut) << r.error;
    const MeshData& top = r.positive;
    int rim = 0;
    for (size_t i = 0; i < top.positions.size(); ++i) {
        // Cap vertices lie at the same height, but their normals point along y. Skipping those
        // leaves the side vertices that the cut created.
        if (std::fabs(top.positions[i].y + 0.25f) > 1e-6f || std::fabs(top.normals[i].y) > 0.5f) continue;
        ++rim;  // a side vertex on the cut, a quarter of the way up
        // A quarter of the way from 0 to 255 is 63.75, which rounds to 64.
        EXPECT_EQ(top.colors[i].r, 64);
        EXPECT_NEAR(top.normals[i].Magnitude(), 1.0f, 1e-6f);
        // Faces that look along x hold the height in the first UV coordinate, the other sides in
        // the second. The direction may run up or down, so a quarter of the height reads as 0.25
        // or 0.75.
        const float uvHeight = std::fabs(top.normals[i].x) > 0.5f ? top.uvs[i].x : top.uvs[i].y;
        EXPECT_TRUE(std::fabs(uvHeight - 0.25f) < 1e-6f || std::fabs(uvHeight - 0.75f) < 1e-6f) << uvHeight;
    }
    // Four side faces with two cut corners each give at least 8 vertices. The check also stops the
    // loop from passing when it matched none.
    EXPECT_GE(rim, 8);
}

TEST(MeshCut, SourceWoundTheOtherWayKeepsItsConvention) {
    MeshData inverted = MakeBox();
    for (auto& sub : inverted.submeshes) {
        // Swapping two corners turns a triangle's winding round; positions and normals stay as
        // they were.
        for (size_t t = 0; t < sub.size(); t += 3) std::swap(sub[t + 1], sub[t + 2]);
    }
    auto r = CutConvexMesh(inverted, Plane(Vector3(1, 2, 0.5f), Vector3(0.1f, 0, 0)));
    ASSERT_EQ(r.outcome, MeshCutOutcome::Cut) << r.error;
    // A negative volume shows that the pieces kept the source's winding. The cap has to follow it
    // as well, or its edges would disagree with the sides and the consistency checks would fail.
    EXPECT_LT(Volume(r.positive), 0);
    EXPECT_LT(Volume(r.negative), 0);
    EXPECT_NEAR(Volume(r.positive) + Volume(r.negative), -1.0, 1e-5);
    EXPECT_TRUE(IsClosedAndConsistent(r.positive));
    EXPECT_TRUE(IsClosedAndConsistent(r.negative));
}

TEST(MeshCut, CapGoesToTheRequestedSlot) {
    MeshData twoSlots = MakeBox();
    twoSlots.submeshes.push_back({});  // slot 1 unused by the source, meant for caps
    // The source has two slots. Both -1 and 2, the first free index, put the cap in a new third
    // slot. 0 and 1 add it to an existing one, so the count stays at 2.
    struct Case {
        int capSubmesh;
        size_t slot, slots;
    } cases[] = {{1, 1, 2}, {2, 2, 3}, {-1, 2, 3}, {0, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capSubmesh);
        auto r = CutConvexMesh(twoSlots, Plane(Vector3::up(), Vector3()), {.capSubmesh = c.capSubmesh});
        ASSERT_EQ(r.outcome, MeshCutOutcome::Cut) << r.error;
        ASSERT_EQ(r.positive.submeshes.size(), c.slots);
        EXPECT_NEAR(Volume(r.positive), 0.5, 1e-6);
        EXPECT_TRUE(IsClosedAndConsistent(r.positive));
        // Slot 0 also holds the sides of the box, which do not face down, so the facing check
        // applies only where the cap is alone.
        if (c.slot != 0) ExpectCapFaces(r.positive, c.slot, Vector3::down());
    }
    // Index 3 would leave slot 2 as a gap, so the call is refused with an error that names the
    // setting.
    auto r = CutConvexMesh(twoSlots, Plane(Vector3::up(), Vector3()), {.capSubmesh = 3});
    EXPECT_EQ(r.outcome, MeshCutOutcome::Invalid);
    EXPECT_NE(r.error.find("cap submesh"), std::string::npos) << r.error;
}

TEST(MeshCut, MalformedInputIsRejectedWithAReason) {
    struct Case {
        const char* name;
        // Damages a good box or plane in one way, so the error can come only from that change. The
        // lambdas capture nothing, which lets them convert to this plain function pointer.
        void (*spoil)(MeshData&, Plane&);
        const char* mentions;
    } cases[] = {
        {"index out of range", [](MeshData& m, Plane&) { m.submeshes[0][4] = 99; }, "out of range"},
        {"partial triangle", [](MeshData& m, Plane&) { m.submeshes[0].pop_back(); }, "multiple of 3"},
        {"normals count", [](MeshData& m, Plane&) { m.normals.pop_back(); }, "normals"},
        {"colours count", [](MeshData& m, Plane&) { m.colors.push_back({}); }, "colors"},
        {"no triangles", [](MeshData& m, Plane&) { m.submeshes.clear(); }, "no triangles"},
        {"NaN position", [](MeshData& m, Plane&) { m.positions[3].x = NAN; }, "non-finite"},
        {"zero plane normal", [](MeshData&, Plane& p) { p = Plane(Vector3(), 0.0f); }, "normal"},
        {"NaN plane", [](MeshData&, Plane& p) { p.distance = NAN; }, "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mesh and plane are built anew for each case, so the damage from one does not carry over
        // into the next.
        MeshData m = MakeBox();
        Plane p(Vector3::up(), 0.0f);
        c.spoil(m, p);
        auto r = CutConvexMesh(m, p);
        EXPECT_EQ(r.outcome, MeshCutOutcome::Invalid);
        // A NaN distance is expected under the same word as a zero normal, so both plane cases
        // look for "normal".
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        // A refused call leaves no partly built piece behind.
        EXPECT_TRUE(r.positive.positions.empty() && r.negative.positions.empty());
    }
}
