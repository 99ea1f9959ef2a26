/*
 * Gives a scene of bare colliders something to draw: sky, fog and light settings, meshes and
 * materials for the boxes and spheres, a camera and a sun. A viewer component on the scene's root
 * owns the meshes and materials, while the renderers get plain pointers to them. Meshes are built
 * once from the collider sizes; after that the viewer only moves the camera along with the sphere.
 */
#include "app/PhysicsDemoView.h"

#include <memory>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"

namespace zdapp {
namespace {

using namespace eng;

// Owns the view's meshes and materials and keeps the camera beside the sphere.
class PhysicsDemoViewer : public Behaviour {
public:
    // Follows the sphere along x alone, so bounces and sideways drift do not shake the picture. At
    // x = 20 the camera stands at (11, 11, -9) and looks at (21, 0, 0). Without a sphere or a
    // camera it does nothing.
    void LateUpdate() override {
        Transform* target = m_target.Get();
        Transform* cam = m_camera.Get();
        if (!target || !cam) return;
        const Vector3 p = target->Position();
        cam->SetPosition(Vector3(p.x - 9.0f, 11.0f, -9.0f));
        cam->LookAt(Vector3(p.x + 1.0f, 0.0f, 0.0f));
    }

    Ref<Transform> m_target, m_camera;
    // Held by unique_ptr so that the plain pointers handed out stay valid when the vectors grow.
    std::vector<std::unique_ptr<Material>> m_materials;
    std::vector<std::unique_ptr<Mesh>> m_meshes;
};

// Puts the size into the vertices instead of the transform, so the object and its collider keep
// their scale. The viewer owns the resulting mesh.
Mesh* ScaledMesh(PhysicsDemoViewer* v, MeshData data, Vector3 size, const char* name) {
    for (Vector3& p : data.positions) p = Vector3::Scale(p, size);
    v->m_meshes.push_back(std::make_unique<Mesh>(std::move(data), name));
    return v->m_meshes.back().get();
}

void Show(GameObject* go, Mesh* mesh, Material* mat) {
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
}

}  // namespace

void AddPhysicsDemoView() {
    GameObject* root = GameObject::Find("PhysicsDemo");
    if (!root) return;
    RenderSettings::Reset();
    RenderSettings::SetSkyColors(Color(0.10f, 0.34f, 0.80f), Color(0.84f, 0.90f, 0.96f), Color(0.84f, 0.90f, 0.96f));
    RenderSettings::SetAmbientSkyColor(Color(0.60f, 0.70f, 0.86f));
    RenderSettings::SetAmbientEquatorColor(Color(0.56f, 0.58f, 0.58f));
    RenderSettings::SetAmbientGroundColor(Color(0.38f, 0.36f, 0.30f));
    RenderSettings::SetAmbientIntensity(0.9f);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    // The same colour as two of the sky colours, so distant ground fades into the sky. Halfway
    // between the two distances below, at 75, the fog is at half strength.
    RenderSettings::SetFogColor(Color(0.84f, 0.90f, 0.96f));
    RenderSettings::SetFogStartDistance(30.0f);
    RenderSettings::SetFogEndDistance(120.0f);

    auto* view = root->AddComponent<PhysicsDemoViewer>();
    auto material = [&](Color c, float smooth) {
        view->m_materials.push_back(std::make_unique<Material>(MaterialShader::Lit, c));
        view->m_materials.back()->SetSmoothness(smooth);
        return view->m_materials.back().get();
    };
    Material* ground = material(Color(0.42f, 0.68f, 0.36f), 0.05f);
    Material* sphereMat = material(Color(0.95f, 0.95f, 0.93f), 0.7f);
    Material* walls[3] = {material(Color(0.86f, 0.24f, 0.19f), 0.15f), material(Color(0.96f, 0.76f, 0.18f), 0.15f),
                          material(Color(0.52f, 0.30f, 0.82f), 0.15f)};

    std::vector<BoxCollider*> boxes;
    root->GetTransform()->GetGameObject()->GetComponentsInChildren<BoxCollider>(boxes);
    std::vector<Mesh*> boxMeshes;
    std::vector<Vector3> boxSizes;
    int wall = -1;
    float lastX = -1e9f;
    for (BoxCollider* box : boxes) {
        GameObject* go = box->GetGameObject();
        const Vector3 size = box->Size();
        if (go->Name() == "Ground") {
            // The visible ground is a patch around the sphere's path, not the whole collider.
            GameObject* patch = GameObject::Create("GroundView", go->GetTransform());
            patch->GetTransform()->SetLocalPosition(Vector3(0, 0, 0));
            Show(patch, ScaledMesh(view, Primitives::Cube(), Vector3(std::min(size.x, 600.0f), size.y, 200.0f), "Ground"),
                 ground);
            continue;
        }
        Mesh* mesh = nullptr;
        // Boxes of exactly equal size share one mesh.
        for (size_t i = 0; i < boxSizes.size(); ++i)
            if (boxSizes[i] == size) mesh = boxMeshes[i];
        if (!mesh) {
            // Drawn at 96 percent, so two touching blocks 1 unit wide show a gap of 0.04 between
            // them.
            mesh = ScaledMesh(view, Primitives::Cube(), size * 0.96f, "Block");
            boxSizes.push_back(size);
            boxMeshes.push_back(mesh);
        }
        // Walls follow one another along x: a gap starts the next colour.
        const float x = go->GetTransform()->Position().x;
        // A box more than 1 unit beyond the largest x so far opens a new wall: x values of 10,
        // 10.5 and 15 get colours 0, 0 and 1, and a fourth wall gets 0 again. The very low start
        // value of lastX lets the first box open wall 0.
        if (x > lastX + 1.0f) wall = (wall + 1) % 3;
        lastX = std::max(lastX, x);
        Show(go, mesh, walls[wall < 0 ? 0 : wall]);
    }
    std::vector<SphereCollider*> spheres;
    root->GetComponentsInChildren<SphereCollider>(spheres);
    for (SphereCollider* s : spheres) {
        const float d = s->Radius() * 2.0f;
        Show(s->GetGameObject(), ScaledMesh(view, Primitives::Sphere(), Vector3(d, d, d), "Sphere"), sphereMat);
        // With several spheres the last one is followed.
        view->m_target = s->GetGameObject()->GetTransform();
    }

    GameObject* cam = GameObject::Create("Main Camera", root->GetTransform());
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::Skybox);
    camera->SetFieldOfView(50.0f);
    camera->SetFarClipPlane(300.0f);
    view->m_camera = cam->GetTransform();
    // Places the camera at once instead of waiting for the first update; both references must be
    // set by now.
    view->LateUpdate();

    GameObject* sun = GameObject::Create("Sun", root->GetTransform());
    sun->GetTransform()->SetRotation(Quaternion::Euler(48.0f, 40.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->SetIntensity(1.1f);
    light->SetColor(Color(1.0f, 0.96f, 0.88f));
    light->SetShadows(LightShadows::Soft);
    RenderSettings::SetSun(light);
}

}  // namespace zdapp
