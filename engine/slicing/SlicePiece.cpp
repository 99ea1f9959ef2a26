/*
 * Builds the object that stands in for one side of a cut, by copying the source object and
 * swapping in the piece's mesh data. The copy takes two passes: the first creates the components
 * and records old-to-new pairs in a remap table, the second copies fields through that table.
 * Whatever depends on the piece's shape, such as collider sizes, the mesh, the cap slot, mass and
 * velocity, is written after the fields, because the field copy would otherwise overwrite it.
 */
#include "engine/slicing/SlicePiece.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/FieldCopy.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/slicing/Slicer.h"

namespace eng {

namespace {

void ReflectComponent(void* c, FieldVisitor& v) { static_cast<Component*>(c)->Reflect(v); }
// The fields every collider has (trigger, material), for a collider replaced by one of another kind.
void ReflectColliderBase(void* c, FieldVisitor& v) { static_cast<Collider*>(c)->Collider::Reflect(v); }

// Volume a closed triangle mesh encloses (sum of the signed tetrahedra to the origin); for an open or
// flat mesh, the volume of its bounds.
double EnclosedVolume(const MeshData& mesh) {
    double v = 0;
    const size_t n = mesh.positions.size();
    for (const auto& tris : mesh.submeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            // Triangles with an index past the vertex array are left out of the sum instead of
            // being read out of bounds.
            if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) continue;
            const Vector3& a = mesh.positions[tris[i]];
            const Vector3& b = mesh.positions[tris[i + 1]];
            const Vector3& c = mesh.positions[tris[i + 2]];
            v += double(Vector3::Dot(a, Vector3::Cross(b, c))) / 6.0;
        }
    // The sign depends only on the winding: a unit cube sums to 1 or -1 and gives 1 either way.
    v = v < 0 ? -v : v;
    // The bounds stand in only when the sum is at most 1e-12. A mesh flat along an axis still
    // yields 0 there, so callers must check before dividing.
    if (v > 1e-12) return v;
    const Vector3 s = mesh.ComputeBounds().Size();
    return double(s.x) * double(s.y) * double(s.z);
}

// One copied component, kept from the creation pass for the field pass, with the reflect function
// that suits both ends.
struct Pair {
    Component* src;
    Component* dst;
    ReflectFn reflect;
};

}  // namespace

// Has to agree with the collider branches of BuildSlicePiece, where the same colliders become mesh
// colliders that use the hull.
bool SlicePieceNeedsHull(const GameObject& source) {
    for (const auto& c : source.Components())
        if (dynamic_cast<const Collider*>(c.get()) && !dynamic_cast<const BoxCollider*>(c.get())) return true;
    return false;
}

GameObject* BuildSlicePiece(GameObject& source, MeshData mesh, std::shared_ptr<const MeshData> hull, int capSubmesh,
                            int sliceId) {
    auto* sourceFilter = source.GetComponent<MeshFilter>();
    if (!sourceFilter) {
        Log::Error("Slicer: '" + source.Name() + "' has no MeshFilter to take a piece of its mesh", LogName(&source));
        return nullptr;
    }
    const Mesh* sourceMesh = sourceFilter->SharedMesh();
    const std::string meshName = sourceMesh ? sourceMesh->Name() : source.Name();

    ActivationHold hold;  // Awake and OnEnable once every field is in place, as for any copy
    Transform* st = source.GetTransform();
    GameObject* piece = GameObject::Create(std::string(), st->Parent());
    if (!piece) return nullptr;
    piece->ShareName(source);
    if (!st->Parent()) piece->SetSceneId(source.SceneId());
    piece->SetTag(source.Tag());
    piece->SetLayer(source.Layer());
    Transform* pt = piece->GetTransform();
    // Both objects have the same parent, so equal local values put the piece exactly where the
    // source is, and the mesh data needs no transforming.
    pt->SetLocalPositionAndRotation(st->LocalPosition(), st->LocalRotation());
    pt->SetLocalScale(st->LocalScale());

    RefRemapTable map;
    map.Add(&source, piece);
    // The transform is skipped in the loop below, so its entry is added by hand for references to
    // it to be remapped.
    map.Add(st, pt);
    std::vector<Pair> pairs;
    pairs.reserve(source.ComponentCount());
    std::vector<MeshCollider*> hulls;
    std::vector<BoxCollider*> boxes;
    for (const auto& owned : source.Components()) {
        Component* c = owned.get();
        if (c == st) continue;
        Component* copy = nullptr;
        ReflectFn reflect = &ReflectComponent;
        // Boxes are tested before the general collider case, which would otherwise turn them into
        // hulls too.
        if (dynamic_cast<BoxCollider*>(c)) {
            copy = boxes.emplace_back(piece->AddComponent<BoxCollider>());
        } else if (dynamic_cast<Collider*>(c)) {
            // A sphere or capsule does not fit a piece; any collider but a box becomes the piece's hull.
            auto* mc = hulls.emplace_back(piece->AddComponent<MeshCollider>());
            copy = mc;
            // Only a mesh collider shares its full field list with the copy; other kinds pass on
            // just the common collider fields.
            if (!dynamic_cast<MeshCollider*>(c)) reflect = &ReflectColliderBase;
        } else {
            const TypeInfo* type = TypeRegistry::OfObject(c);
            if (!type || !type->addTo) {
                const Component& unknown = *c;
                Log::Error("Slicer: '" + source.Name() + "' has a component of an unregistered type (" +
                               typeid(unknown).name() + "); its pieces go without it",
                           LogName(&source));
                continue;
            }
            copy = type->addTo(*piece);
        }
        map.Add(c, copy);
        pairs.push_back({c, copy, reflect});
    }
    // Fields once every copy exists, so references among the components find their copies.
    for (const Pair& p : pairs) {
        // A failed copy is only logged, and the piece is still built with the fields that did
        // match.
        if (!CopyFields(p.reflect, p.src, p.dst, &map))
            Log::Error("Slicer: the fields of a " + std::string(TypeRegistry::NameOf(p.src)) + " on '" + source.Name() +
                           "' differ by value; its pieces' copies are partial",
                       LogName(p.src));
        if (!p.src->Enabled()) p.dst->SetEnabled(false);
    }

    // Bounds, volume and the fallback hull are all taken from the mesh before it is moved into the
    // filter below.
    const Bounds bounds = mesh.ComputeBounds();
    const double pieceVolume = EnclosedVolume(mesh);
    for (BoxCollider* box : boxes) {
        box->SetCenter(bounds.center);
        box->SetSize(bounds.Size());
    }
    if (!hulls.empty() && !hull) hull = std::make_shared<const MeshData>(mesh);
    for (MeshCollider* mc : hulls) {
        mc->SetConvex(true);
        // All the piece's mesh colliders share one hull.
        mc->SetSharedMesh(hull);
    }
    piece->GetComponent<MeshFilter>()->SetMesh(std::make_unique<Mesh>(std::move(mesh), meshName));

    auto* slicer = piece->GetComponent<Slicer>();
    if (slicer) {
        slicer->m_capSubmesh = capSubmesh;
        slicer->m_sliceId = sliceId;
        if (Material* cap = slicer->CapMaterial())
            if (auto* renderer = piece->GetComponent<MeshRenderer>()) renderer->SetSharedMaterial(cap, capSubmesh);
    }

    // A falling object cut in the air goes on falling (and spinning) in pieces.
    auto* body = source.GetComponent<Rigidbody>();
    auto* pieceBody = piece->GetComponent<Rigidbody>();
    // Each piece weighs its share of the source's volume.
    if (body && pieceBody && sourceMesh) {
        const double sourceVolume = EnclosedVolume(sourceMesh->Data());
        if (sourceVolume > 0) {
            // Both volumes are in mesh space, and the equal scales cancel out in the ratio. With a
            // source of 2.0, a piece of 0.5 and a mass of 10, the share is 0.25 and the piece
            // weighs 2.5. The clamp keeps a piece from outweighing its source, for instance when
            // its volume came from the bounds.
            double share = pieceVolume / sourceVolume;
            share = share < 0 ? 0 : (share > 1 ? 1 : share);
            pieceBody->SetMass(float(double(body->Mass()) * share));
        }
    }
    if (body && pieceBody && !body->IsKinematic()) {
        // Sampling at the piece's centre gives each half of a spinning body its own linear
        // velocity. Kinematic bodies skip this but still get their share of the mass.
        pieceBody->SetVelocity(body->GetPointVelocity(pt->TransformPoint(bounds.center)));
        pieceBody->SetAngularVelocity(body->AngularVelocity());
    }

    if (!source.ActiveSelf()) piece->SetActive(false);
    return piece;
}

}  // namespace eng
