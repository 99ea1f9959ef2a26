/*
 * Turns a world-space cut request into a job and later swaps the object for its two pieces. Slice
 * checks the request, copies what the cut needs into a SliceJob and makes two closures: the work
 * touches nothing but the job, while the completion touches the scene and answers the caller. A
 * refused request takes the same route with an empty job, so its callback keeps its place among
 * the others. With no slicing system, both closures run before Slice returns.
 */
#include "engine/slicing/Slicer.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/slicing/MeshCut.h"
#include "engine/slicing/SlicePiece.h"
#include "engine/slicing/SlicingSystem.h"

namespace eng {

ZD_REGISTER_TYPE(Slicer);

namespace {

/// What the worker needs and gives back. The mesh is a snapshot: the object may change before the
/// worker gets to it.
struct SliceJob {
    MeshData source;
    Plane plane;  ///< in the mesh's space
    MeshCutOptions options;
    // Decided at the request, because the worker must not look at the object's components.
    bool needsHull = false;
    // Kept separately because Run empties the source before the completion works out the cap's
    // slot.
    size_t sourceSlots = 0;
    MeshCutResult result;
    std::shared_ptr<const MeshData> positiveHull, negativeHull;

    void Run() {
        result = CutConvexMesh(source, plane, options);
        source = {};  // the pieces replace it; free it on the worker
        if (needsHull && result.outcome == MeshCutOutcome::Cut) {
            // Copies, because the piece's mesh itself is moved into its MeshFilter. Making them
            // here spares the main thread the work.
            positiveHull = std::make_shared<const MeshData>(result.positive);
            negativeHull = std::make_shared<const MeshData>(result.negative);
        }
    }
};

/// The world plane in the space of `t`'s mesh: n.(A p + t) + d = (A^T n).p + (n.t + d), rescaled to a unit
/// normal so the cut's tolerances stay in mesh units. False for a transform that flattens the object.
bool ToMeshSpace(const Transform& t, const Plane& world, Plane& out) {
    const Matrix4x4& m = t.LocalToWorldMatrix();
    // Example: an object at height 2 with scale 2, cut at world height 6 (normal up, distance -6),
    // gives n = (0, 2, 0) and d = 2 - 6 = -4. Divided by the length 2 that is distance -2, so
    // height 2 in the mesh, which lies at 2 * 2 + 2 = 6 in the world.
    const Vector3 n = m.Transposed().MultiplyVector(world.normal);
    const float d = Vector3::Dot(world.normal, t.Position()) + world.distance;
    const float length = n.Magnitude();
    if (!std::isfinite(length) || !std::isfinite(d) || length < 1e-12f) return false;
    out.normal = n / length;
    out.distance = d / length;
    return true;
}

std::string Quote(const GameObject& go, int sliceId) {
    return "'" + go.Name() + "' (slice " + std::to_string(sliceId) + ")";
}

}  // namespace

// A material set directly wins over the one named by the asset.
eng::Material* Slicer::CapMaterial() const {
    if (eng::Material* m = m_capMaterial.Get()) return m;
    return m_capMaterialAsset.Get();
}

void Slicer::SetCapMaterial(eng::Material* material) {
    m_capMaterial = material;
    // Without this, setting null would bring back the asset's material through the fallback in
    // CapMaterial.
    m_capMaterialAsset.SetPath("");
}

// BuildSlicePiece copies exactly these fields to a piece, so a new setting has to be listed here
// to survive a cut. Note that the name "m_capMaterial" stands for the asset, not for the member of
// that name.
void Slicer::Reflect(FieldVisitor& v) {
    v.Field("m_capMaterial", m_capMaterialAsset);
    v.Field("m_capMaterialRef", m_capMaterial);
    v.Field("m_capUvScale", m_capUvScale);
}

void Slicer::Slice(const Plane& plane, int sliceId, Callback callback) {
    GameObject* go = GetGameObject();
    SlicingSystem* system = SlicingSystem::Current();
    auto job = std::make_shared<SliceJob>();
    std::string refusal;
    const float normalLength = plane.normal.Magnitude();
    MeshFilter* filter = go->GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->SharedMesh() : nullptr;
    if (!filter || !mesh) {
        refusal = filter ? "its MeshFilter has no mesh" : "it has no MeshFilter";
    } else if (!std::isfinite(normalLength) || !std::isfinite(plane.distance) || normalLength < 1e-12f) {
        // Tested before the next branch, which divides the distance by this length.
        refusal = "the plane has no direction or is not finite";
    } else if (!ToMeshSpace(*GetTransform(), Plane(plane.normal, plane.distance / normalLength), job->plane)) {
        refusal = "its transform has a zero or non-finite scale";
    } else {
        // A full copy, so later changes to the mesh do not reach a cut that is still waiting.
        job->source = mesh->Data();
        job->sourceSlots = job->source.submeshes.size();
        job->options.capSubmesh = m_capSubmesh;
        job->options.capUvScale = m_capUvScale;
        job->needsHull = SlicePieceNeedsHull(*go);
    }
    if (!refusal.empty()) {
        Log::Error("Slicer: cannot cut " + Quote(*go, sliceId) + ": " + refusal, LogName(go));
        // The empty job marks the refusal for both closures below.
        job.reset();
    }

    // Counted for refused requests too, since the completion takes one off in every case.
    ++m_pending;
    auto done = [self = Ref<Slicer>(this), target = Ref<GameObject>(go), job, sliceId,
                 callback = std::move(callback)](std::exception_ptr error) {
        Slicer* slicer = self.Get();
        if (slicer) --slicer->m_pending;
        auto answer = [&](GameObject* positive, GameObject* negative) {
            if (callback) callback(positive, negative);
        };
        if (!job) return answer(nullptr, nullptr);  // refused at the request, already logged
        GameObject* go = target.Get();
        // Two slices requested on one object before either is delivered: the first replaces it and
        // marks it for destruction, so the second ends here with two nulls.
        if (!go || !slicer || go->IsDestroyPending()) {
            Log::Warning("Slicer: slice " + std::to_string(sliceId) +
                         " dropped: its object was destroyed or cut by an earlier slice meanwhile");
            return answer(nullptr, nullptr);
        }
        // Has to come before the outcome, which is still the default Invalid with no text if the
        // cut threw.
        if (error) {
            std::string what = "an unknown error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            Log::Error("Slicer: cutting " + Quote(*go, sliceId) + " failed: " + what, LogName(go));
            return answer(nullptr, nullptr);
        }
        MeshCutResult& result = job->result;
        switch (result.outcome) {
            case MeshCutOutcome::AllPositive: return answer(go, nullptr);
            case MeshCutOutcome::AllNegative: return answer(nullptr, go);
            case MeshCutOutcome::Invalid:
                Log::Error("Slicer: cannot cut " + Quote(*go, sliceId) + ": " + result.error, LogName(go));
                return answer(nullptr, nullptr);
            case MeshCutOutcome::Cut: break;
        }
        // Must agree with the slot the cut used. A source with slots 0 and 1 and no cap yet gets
        // its cap in slot 2; cutting a piece of it passes 2 and stays there.
        const int capSlot = job->options.capSubmesh >= 0 ? job->options.capSubmesh : static_cast<int>(job->sourceSlots);
        GameObject* positive =
            BuildSlicePiece(*go, std::move(result.positive), std::move(job->positiveHull), capSlot, sliceId);
        GameObject* negative =
            positive ? BuildSlicePiece(*go, std::move(result.negative), std::move(job->negativeHull), capSlot, sliceId)
                     : nullptr;
        if (!positive || !negative) {  // its MeshFilter went meanwhile; logged by the builder
            // One piece alone must not remain beside the source, which has not been touched yet.
            if (positive) Object::DestroyImmediate(positive);
            return answer(nullptr, nullptr);
        }
        // Off now so it is neither drawn nor hit alongside its pieces in this frame; gone at its end.
        go->SetActive(false);
        Object::Destroy(go);
        // Last, so the callback finds the source switched off and both pieces complete, and may
        // slice them again.
        answer(positive, negative);
    };

    auto work = [job] {
        if (job) job->Run();
    };
    if (system) {
        system->Submit(std::move(work), std::move(done));
    } else {
        // Mirrors what the pool does with an exception, so the completion reports a failed cut the
        // same way on both routes.
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done(error);
    }
}

}  // namespace eng
