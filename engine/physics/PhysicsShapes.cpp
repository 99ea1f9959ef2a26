// Shapes: Bullet's form of each shape definition, and penetration between two shapes.
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

namespace eng {
namespace physics_detail {

// Builds the Bullet shape for a definition, centred on its own origin, together with a volume. The
// volume is exact for boxes, spheres and capsules, estimated from the bounds for hulls and meshes,
// and a fixed 1 for planes. A mesh also returns the storage its shape reads from, so the caller
// must keep the whole BuiltShape as long as the shape is in use.
BuiltShape BuildShape(const ShapeDef& def) {
    BuiltShape out;
    constexpr float MIN_SIZE = 1e-4f;
    switch (def.type) {
        case ShapeType::Box: {
            // Negative sizes count as positive, and a flat box becomes 1e-4 thick on each side of
            // its centre, so the shape and its volume do not collapse to nothing.
            Vector3 h(std::max(std::fabs(def.halfExtents.x), MIN_SIZE),
                      std::max(std::fabs(def.halfExtents.y), MIN_SIZE),
                      std::max(std::fabs(def.halfExtents.z), MIN_SIZE));
            auto box = std::make_unique<btBoxShape>(Bt(h));
            // Thin boxes need a margin below their half size or they swell.
            float m = std::min({0.04f, h.x * 0.5f, h.y * 0.5f, h.z * 0.5f});
            // With half sizes (1, 0.02, 1) the margin is 0.01 and the inner box is 0.01 high,
            // which together give 0.02 again. The inner size is set after setMargin because
            // setMargin changes it.
            if (m < 0.04f) {
                box = std::make_unique<btBoxShape>(Bt(h));
                box->setMargin(m);
                box->setImplicitShapeDimensions(Bt(h) - btVector3(m, m, m));
            }
            out.volume = 8 * h.x * h.y * h.z;
            out.shape = std::move(box);
            break;
        }
        case ShapeType::Sphere: {
            float r = std::max(std::fabs(def.radius), MIN_SIZE);
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.18879f * r * r * r;
            break;
        }
        case ShapeType::Capsule: {
            float r = std::max(std::fabs(def.radius), MIN_SIZE);
            // The definition's height includes both round caps, while Bullet wants the straight
            // part alone: height 2 with radius 0.5 leaves 1. A height below the diameter leaves 0,
            // which makes the capsule a sphere.
            float mid = std::max(std::fabs(def.height) - 2 * r, 0.0f);
            if (def.axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(r, mid);
            else if (def.axis == 2)
                out.shape = std::make_unique<btCapsuleShapeZ>(r, mid);
            else
                out.shape = std::make_unique<btCapsuleShape>(r, mid);
            // The two caps add up to one sphere. For radius 0.5 and a straight part of 1 that is
            // about 0.524 + 0.785 = 1.309.
            out.volume = 4.18879f * r * r * r + 3.14159f * r * r * mid;
            break;
        }
        case ShapeType::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            // Passing false puts off the bounds update, which would otherwise run for each point.
            // The recalcLocalAabb() call below then does it once.
            if (def.points)
                for (const Vector3& p : *def.points) hull->addPoint(Bt(p), false);
            // A definition without points becomes a single point at the origin, so the steps below
            // have a hull to work on.
            if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
            hull->recalcLocalAabb();
            if (hull->getNumPoints() > 64) {
                // Render meshes carry far more points than the hull needs.
                btShapeHull reducer(hull.get());
                // The reducer keeps the outermost points in a fixed set of directions, so the
                // result approximates the full hull. The points are copied out before `hull` is
                // replaced, as the reducer refers to the old one.
                reducer.buildHull(hull->getMargin());
                auto reduced = std::make_unique<btConvexHullShape>();
                for (int i = 0; i < reducer.numVertices(); ++i)
                    reduced->addPoint(reducer.getVertexPointer()[i], false);
                reduced->recalcLocalAabb();
                hull = std::move(reduced);
            }
            btVector3 mn, mx;
            hull->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 s = mx - mn;
            // Half of the bounding box stands in for the hull's volume, so bounds of 2 by 2 by 2
            // give 4. The floor keeps a flat or single-point hull above zero.
            out.volume = std::max(0.5f * s.x() * s.y() * s.z(), 1e-6f);
            out.shape = std::move(hull);
            break;
        }
        case ShapeType::TriangleMesh: {
            auto mesh = std::make_unique<MeshStorage>();
            if (def.points)
                for (const Vector3& p : *def.points) {
                    mesh->vertices.push_back(p.x);
                    mesh->vertices.push_back(p.y);
                    mesh->vertices.push_back(p.z);
                }
            size_t nv = def.points ? def.points->size() : 0;
            if (def.indices)
                for (size_t i = 0; i + 2 < def.indices->size(); i += 3) {
                    uint32_t a = (*def.indices)[i], b = (*def.indices)[i + 1], c = (*def.indices)[i + 2];
                    if (a >= nv || b >= nv || c >= nv) continue;  // out-of-range triangles are dropped
                    mesh->indices.push_back(int(a));
                    mesh->indices.push_back(int(b));
                    mesh->indices.push_back(int(c));
                }
            if (mesh->indices.empty()) {
                // Bullet cannot build a tree over nothing: an empty mesh is a point that touches nothing.
                out.shape = std::make_unique<btEmptyShape>();
                out.volume = 1e-6f;
                break;
            }
            // Bullet keeps pointers into these two vectors and copies nothing, so they must be
            // complete by now and must not grow afterwards. The strides are in bytes.
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                int(mesh->indices.size() / 3), mesh->indices.data(), int(3 * sizeof(int)), int(nv),
                mesh->vertices.data(), int(3 * sizeof(btScalar)));
            // The search tree is built here from the triangles just listed, with quantized bounds
            // to save memory.
            auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 s = mx - mn;
            out.volume = std::max(s.x() * s.y() * s.z(), 1e-6f);
            out.shape = std::move(shape);
            // Moving the storage leaves its heap data where it is, so the pointers given to Bullet
            // stay valid.
            out.mesh = std::move(mesh);
            break;
        }
        case ShapeType::Plane: {
            Vector3 n = def.planeNormal.Normalized();
            // A normalised vector has squared length 1 or, if it had no direction, 0. The
            // threshold lies between the two and replaces the second kind with straight up.
            if (n.SqrMagnitude() < 0.5f) n = Vector3::up();
            // The constant 0 makes the plane pass through its local origin, so its place in the
            // world comes entirely from the object's transform.
            out.shape = std::make_unique<btStaticPlaneShape>(Bt(n), 0);
            out.volume = 1;
            break;
        }
    }
    return out;
}

}  // namespace physics_detail

// Finds how deep shape a is in shape b and which way to push it out. It builds both shapes and a
// small collision world for the one test and reads nothing from this PhysicsWorld. Without
// penetration it returns false with a zero direction and distance.
bool PhysicsWorld::ComputePenetration(const ShapeDef& a, Vector3 positionA, Quaternion rotationA,
                                      const ShapeDef& b, Vector3 positionB, Quaternion rotationB,
                                      Vector3& direction, float& distance) {
    direction = {};
    distance = 0;
    // The collision objects below hold raw pointers to these shapes, so they are declared first
    // and destroyed last.
    BuiltShape sa = BuildShape(a), sb = BuildShape(b);
    btCollisionObject oa, ob;
    oa.setCollisionShape(sa.shape.get());
    oa.setWorldTransform(Pose(positionA, rotationA));
    ob.setCollisionShape(sb.shape.get());
    ob.setWorldTransform(Pose(positionB, rotationB));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    struct Deepest : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* a = nullptr;
        btScalar depth = 0;
        btVector3 normal{0, 0, 0};
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Contact distance is negative when shapes overlap. Because depth starts at 0,
            // touching or separate points are passed over: distances 0.01, -0.2 and -0.05 leave a
            // depth of 0.2. The pair may arrive in either order, so the first wrapper is compared
            // with `a` to make the normal point towards a.
            btScalar d = -cp.getDistance();
            if (d > depth) {
                depth = d;
                // Bullet's normal points from the second object towards the first.
                normal = w0->getCollisionObject() == a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            }
            return 0;
        }
    } deepest;
    deepest.a = &oa;
    world.contactPairTest(&oa, &ob, deepest);
    if (deepest.depth <= 0) return false;
    // Moving a along this direction by `distance` undoes the deepest contact.
    direction = Eng(deepest.normal.normalized());
    distance = deepest.depth;
    return true;
}


}  // namespace eng
