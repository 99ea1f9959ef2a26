/*
 * Builds a lit showcase scene in code: sky and fog, camera, sun, brick walls, simple shapes, a
 * spark fountain and a ribbon. The objects hang under one root, which also carries a component
 * owning the materials made here, so the renderers can hold plain pointers to them. Settings are
 * global and are reset first; the materials come next because the shapes need them. Shape places a
 * single primitive, and Wall calls it for its blocks.
 */
#include "engine/render/RenderDemo.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/CodeScenes.h"

namespace eng {
namespace {

// Keeps the demo's materials alive exactly as long as its root object.
class DemoAssets : public Component {
public:
    // Takes ownership and returns a plain pointer for renderers to use. The pointer stays valid as
    // the vector grows, since growth moves the unique_ptrs and not the materials they point to.
    Material* Add(std::unique_ptr<Material> m) {
        m_materials.push_back(std::move(m));
        return m_materials.back().get();
    }

private:
    std::vector<std::unique_ptr<Material>> m_materials;
};

// Position, rotation and scale are relative to parent. The material is not owned here, so it must
// outlive the renderer; the demo ensures this by passing materials held by DemoAssets.
GameObject* Shape(const char* name, PrimitiveType type, Material* mat, Vector3 pos, Vector3 scale, Transform* parent,
                  Quaternion rot = Quaternion::identity()) {
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetLocalPosition(pos);
    go->GetTransform()->SetLocalRotation(rot);
    go->GetTransform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::SharedMesh(type));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    return go;
}

// Lays blocks in the wall's own space, centred on x and rising from y = 0, so yawDeg turns the
// wall as a whole. With 7 columns and 5 rows, three full rows of 7 and two offset rows of 6 give
// 33 blocks.
void Wall(const char* name, Material* mat, Vector3 centre, float yawDeg, int columns, int rows, Transform* parent) {
    GameObject* wall = GameObject::Create(name, parent);
    wall->GetTransform()->SetLocalPosition(centre);
    wall->GetTransform()->SetLocalRotation(Quaternion::Euler(0, yawDeg, 0));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            // Every other row is offset by half a block, as bricks are laid.
            float off = (y % 2) ? 0.5f : 0.0f;
            // An offset row drops its last block, which would otherwise stick out past the end.
            // With 7 columns, even rows run from x = -3.06 to 3.06 and odd rows from -2.55 to
            // 2.55, so both stay centred.
            if (y % 2 && x == columns - 1) continue;
            // The 1.02 step leaves a 0.02 gap between blocks one unit wide, which keeps
            // neighbouring faces from coinciding. Row 0 is centred at 0.5, so it rests on the
            // wall's base.
            Vector3 p((float(x) - float(columns - 1) * 0.5f + off) * 1.02f, 0.5f + float(y) * 1.02f, 0);
            Shape("Block", PrimitiveType::Cube, mat, p, Vector3(1.0f, 1.0f, 1.0f), wall->GetTransform());
        }
}

}  // namespace

// Registers the builder by name; the scene is built when the registered callback runs, not here.
void RegisterRenderDemo() { CodeScenes::Register("RenderDemo", [] { BuildRenderDemo(); }); }

void BuildRenderDemo() {
    // Must precede the setters below, which it would otherwise undo. It also clears what an
    // earlier scene left in these shared settings.
    RenderSettings::Reset();
    RenderSettings::SetSkyColors(Color(0.10f, 0.34f, 0.80f), Color(0.84f, 0.90f, 0.96f), Color(0.84f, 0.90f, 0.96f));
    RenderSettings::SetAmbientSkyColor(Color(0.60f, 0.70f, 0.86f));
    RenderSettings::SetAmbientEquatorColor(Color(0.56f, 0.58f, 0.58f));
    RenderSettings::SetAmbientGroundColor(Color(0.38f, 0.36f, 0.30f));
    RenderSettings::SetAmbientIntensity(0.9f);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    // Same colour as the second and third sky colours, so distant ground fades into the sky
    // without a visible edge. Linear fog from 30 to 140 is half strength at 85 and full well
    // before the camera's far plane at 300.
    RenderSettings::SetFogColor(Color(0.84f, 0.90f, 0.96f));
    RenderSettings::SetFogStartDistance(30.0f);
    RenderSettings::SetFogEndDistance(140.0f);

    GameObject* root = GameObject::Create("RenderDemo");
    Transform* rt = root->GetTransform();
    auto* assets = root->AddComponent<DemoAssets>();
    // Creates a lit material and passes it straight to the root's DemoAssets, so the pointers
    // below last as long as that component.
    auto make = [&](Color c, float smooth, const char* n) {
        auto m = std::make_unique<Material>(MaterialShader::Lit, c, n);
        m->SetSmoothness(smooth);
        return assets->Add(std::move(m));
    };
    Material* ground = make(Color(0.47f, 0.66f, 0.36f), 0.05f, "Ground");
    Material* path = make(Color(0.86f, 0.80f, 0.66f), 0.05f, "Path");
    Material* walls[3] = {make(RenderDemo::WALL_COLORS[0], 0.2f, "WallRed"),
                          make(RenderDemo::WALL_COLORS[1], 0.2f, "WallYellow"),
                          make(RenderDemo::WALL_COLORS[2], 0.2f, "WallPurple")};
    Material* ball = make(Color(0.95f, 0.93f, 0.90f), 0.75f, "Sphere");
    Material* stone = make(Color(0.62f, 0.62f, 0.66f), 0.1f, "Stone");

    GameObject* cam = GameObject::Create("Main Camera", rt);
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::Skybox);
    camera->SetFieldOfView(58.0f);
    camera->SetFarClipPlane(300.0f);
    cam->GetTransform()->SetPosition(Vector3(0.0f, 9.5f, -15.5f));
    // Comes after SetPosition because the direction is worked out from where the camera stands.
    // The target is 8.3 lower and 19.5 further along z, a downward tilt of about 23 degrees.
    cam->GetTransform()->LookAt(Vector3(0.0f, 1.2f, 4.0f));

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->GetTransform()->SetRotation(Quaternion::Euler(42.0f, 62.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->SetColor(Color(1.0f, 0.95f, 0.86f));
    light->SetIntensity(1.15f);
    light->SetShadows(LightShadows::Soft);
    light->SetShadowStrength(0.85f);

    Shape("Ground", PrimitiveType::Plane, ground, Vector3(0, 0, 60), Vector3(40, 1, 40), rt);
    // A slab 0.02 thick centred at 0.01 puts its top just above y = 0, so it does not flicker
    // against the ground plane.
    Shape("Path", PrimitiveType::Cube, path, Vector3(0, 0.01f, -4), Vector3(3.2f, 0.02f, 14), rt);
    Wall("WallLeft", walls[0], Vector3(-5.5f, 0, 3.5f), -55.0f, 7, 5, rt);
    Wall("WallBack", walls[1], Vector3(0.0f, 0, 9.0f), 0.0f, 8, 6, rt);
    Wall("WallRight", walls[2], Vector3(5.5f, 0, 3.5f), 55.0f, 7, 5, rt);
    Shape("Sphere", PrimitiveType::Sphere, ball, Vector3(1.2f, 1.4f, 2.0f), Vector3(2.8f, 2.8f, 2.8f), rt);
    Shape("Pedestal", PrimitiveType::Cylinder, stone, Vector3(-2.2f, 0.35f, -1.5f), Vector3(1.4f, 0.35f, 1.4f), rt);
    // Six stones at 60 degree steps on an ellipse centred at z = 18, with radii 12 in x and 4 in
    // z. The height scale cycles through 0.8, 1.4 and 2.0; stone 3 lands at x = -12 with scale 0.8
    // and a yaw of 69 degrees.
    for (int i = 0; i < 6; ++i) {
        float a = float(i) / 6.0f * 2.0f * Mathf::PI;
        Shape("Stone", PrimitiveType::Cube, stone, Vector3(std::cos(a) * 12.0f, 0.4f, 18.0f + std::sin(a) * 4.0f),
              Vector3(1.6f, 0.8f + float(i % 3) * 0.6f, 1.6f), rt, Quaternion::Euler(0, float(i) * 23.0f, 0));
    }

    // A fountain of sparks on the pedestal.
    GameObject* fx = GameObject::Create("Sparks", rt);
    fx->GetTransform()->SetLocalPosition(Vector3(-2.2f, 0.75f, -1.5f));
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Bound by reference, so the assignments below change the system itself and not a copy.
    ParticleMainModule& main = ps->Main();
    main.startLifetime = MinMaxFloat(1.0f, 1.6f);
    main.startSpeed = MinMaxFloat(4.0f, 6.0f);
    main.startSize = MinMaxFloat(0.18f, 0.32f);
    main.startColor = Color(1.0f, 0.85f, 0.35f);
    main.startColor2 = Color(1.0f, 0.50f, 0.15f);
    main.gravityModifier = 0.9f;
    main.simulationSpace = ParticleSimulationSpace::World;
    main.prewarm = true;
    // With lifetimes of 1.0 to 1.6 seconds, this rate alone keeps roughly 90 to 144 sparks alive
    // once the flow is steady.
    ps->Emission().rateOverTime = 90.0f;
    ps->Emission().bursts.push_back({0.0f, 30, 0, 1.0f});
    ps->Shape().shape = ParticleShape::Cone;
    ps->Shape().radius = 0.15f;
    ps->Shape().angle = 16.0f;
    ps->ColorOverLifetime().enabled = true;
    // Alpha holds near full until 70 percent of the lifetime, then drops to zero, so sparks fade
    // out before they are removed.
    ps->ColorOverLifetime().color =
        ColorGradient({{0.0f, Color::white()}, {1.0f, Color(1.0f, 0.45f, 0.2f)}}, {{0.0f, 1.0f}, {0.7f, 0.9f}, {1.0f, 0.0f}});
    ps->SizeOverLifetime().enabled = true;
    ps->SizeOverLifetime().size = WidthCurve({{0.0f, 0.6f}, {0.2f, 1.0f}, {1.0f, 0.3f}});
    // Copies the default particle material, so the shader and name changes below do not touch the
    // shared one.
    auto sparkMat = std::make_unique<Material>(*Material::DefaultParticle());
    sparkMat->SetShader(MaterialShader::Additive);
    sparkMat->SetName("Sparks");
    ps->SetSharedMaterial(assets->Add(std::move(sparkMat)));
    // Clears any particles already present, so Play starts the system afresh with the settings
    // above.
    ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
    ps->Play();

    // A ribbon arching over the sphere, thin at the ends.
    GameObject* lineGo = GameObject::Create("Ribbon", rt);
    auto* line = lineGo->AddComponent<LineRenderer>();
    std::vector<Vector3> pts;
    // The inclusive bound gives 41 points, so t reaches exactly 1 and both ends are placed. The
    // ends lie at (-5, 0.4, 5) and (5, 0.4, 5); the middle, at i = 20, peaks at (0, 5.6, 2.5),
    // bowed towards the camera.
    for (int i = 0; i <= 40; ++i) {
        float t = float(i) / 40.0f;
        float x = -5.0f + 10.0f * t;
        pts.emplace_back(x, 0.4f + 5.2f * std::sin(t * Mathf::PI), 5.0f - 2.5f * std::sin(t * Mathf::PI));
    }
    line->SetPositions(pts);
    line->SetWidthCurve(WidthCurve({{0.0f, 0.05f}, {0.5f, 0.35f}, {1.0f, 0.05f}}));
    line->SetStartColor(Color(0.25f, 0.92f, 0.98f, 0.95f));
    line->SetEndColor(Color(0.90f, 0.98f, 1.0f, 0.95f));
}

}  // namespace eng
