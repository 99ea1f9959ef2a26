/*
 * Builds a street of breakable buildings in code, sends a heavy ball through the first row and
 * measures the result. Static initialisers register the command-line flag and the scene, whose
 * builder calls BuildDestructionDemo and hooks the driver's figures into the run report. The
 * driver waits until the cubes have been cut and replaced, counts the blocks, pauses, then pushes
 * the ball until it passes the end mark. Update records frame times meanwhile, LateUpdate counts
 * the pieces of destroyed buildings before they vanish, and Figures combines these with a count of
 * the pieces still present.
 */
#include "game/destruction/DestructionDemo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

#include "engine/base/Log.h"
#include "engine/content/Instantiate.h"
#include "engine/content/LayerMask.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/CodeScenes.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/RunReport.h"
#include "engine/runtime/Time.h"
#include "game/destruction/Block.h"
#include "game/destruction/BlockManager.h"
#include "game/destruction/Building.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/ImpactPool.h"
#include "game/destruction/SliceableManager.h"
#include "game/destruction/WallDestroyer.h"
#include "engine/slicing/Slicer.h"
#include "game/player/PlayerManager.h"
#include "game/util/TagsAndLayers.h"

using namespace eng;

namespace {

constexpr float GAP = 6.0f;     // between buildings along the street
constexpr float ROW_GAP = 40.0f;  // between rows
constexpr float CANAL = 5.0f;   // width of the canal across the street

// An empty result means the value is accepted; otherwise the text says what is wrong with it.
std::string CheckBuildings(const std::string& v) {
    long long n = 0;
    if (!CommandLine::ToInt(v, n) || n < 1 || n > 500) return "needs a whole number in 1..500";
    return {};
}

// The variable exists so that its initialiser runs during static initialisation and defines the
// flag before the command line is used.
const bool s_flags = [] {
    CommandLine::Define("demo-buildings", true, "DestructionDemo: number of buildings (default 10)", "N",
                        CheckBuildings);
    return true;
}();

int CountPieces(Transform* t) {
    std::vector<Block*> pieces;
    t->GetGameObject()->GetComponentsInChildren(pieces, true);
    return static_cast<int>(pieces.size());
}

// Takes the nearest rank without interpolating: for 10 values and q = 0.99 the index is 0.99 * 9 +
// 0.5 = 9.41, cut to 9, the largest. The minimum keeps q = 1 inside the array. The vector is
// passed by value because sorting would otherwise reorder the caller's samples.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::min<double>(double(v.size() - 1), q * double(v.size() - 1) + 0.5));
    return v[i];
}

// Makes a visible cube without a collider; callers that need a solid or a water surface add the
// collider and the layer themselves.
GameObject* Shape(const char* name, Material* mat, Vector3 pos, Vector3 scale, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->GetTransform()->SetPosition(pos);
    go->GetTransform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::SharedMesh(PrimitiveType::Cube));
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(mat);
    return go;
}

// Size classes along the street, mixed.
const char* const KINDS[] = {"Small", "Medium", "Small", "Large", "Small", "Medium", "Large", "Small", "Medium", "Small"};
// Street widths of the building templates (1.5 m blocks).
float Width(const std::string& kind) { return kind == "Large" ? 24.0f : 12.0f; }

void BuildFromCommandLine() {
    DestructionDemoConfig config;
    if (auto v = CommandLine::Get("demo-buildings")) {
        long long n = 0;
        if (!CommandLine::ToInt(*v, n) || n < 1 || n > 500) {
            Log::Error("DestructionDemo: --demo-buildings needs a whole number in 1..500, not '" + *v + "'");
            Application::Quit();
            return;
        }
        config.buildings = int(n);
    }
    // Held by Ref, as the report callback below outlives this function and may run when the driver
    // is already gone.
    Ref<DestructionDemoDriver> driver = BuildDestructionDemo(config);
    if (!driver) {
        Application::Quit();
        return;
    }
    RunReport::AddProvider([driver] {
        DestructionDemoDriver* d = driver.Get();
        // Without a driver the report simply lacks these figures.
        if (!d) return;
        DestructionDemoFigures f = d->Figures();
        RunReport::Set("wall_cubes", f.wallCubes);
        RunReport::Set("masters", f.masters);
        RunReport::Set("blocks", f.blocks);
        RunReport::Set("attached", f.attached);
        RunReport::Set("released", f.released);
        RunReport::Set("releases", f.releases);
        RunReport::Set("cascades", f.cascades);
        RunReport::Set("destroyed_by_water", f.destroyedByWater);
        RunReport::Set("removed_with_buildings", f.removedWithBuildings);
        RunReport::Set("buildings_destroyed", f.buildingsDestroyed);
        RunReport::Set("rubble_on_ground", f.rubbleOnGround);
        RunReport::Set("impacts", f.impacts);
        RunReport::Set("slicing_done_frame", f.slicingDoneFrame);
        char json[160];
        std::snprintf(json, sizeof json, "{\"mean\": %.4f, \"p99\": %.4f, \"frames\": %d}", f.smashMeanMs, f.smashP99Ms,
                      f.smashFrames);
        RunReport::SetJson("smash_frame_ms", json);
    });
}

const bool s_scene = [] {
    CodeScenes::Register("DestructionDemo", BuildFromCommandLine);
    return true;
}();

}  // namespace

// Sets up the whole scene under one root and returns its driver, or null when the manager or a
// building template is missing. That check comes before the first object is created, so a failure
// leaves nothing in the scene, though the render settings and block statistics have been reset by
// then.
DestructionDemoDriver* BuildDestructionDemo(const DestructionDemoConfig& config) {
    RenderSettings::Reset();
    RenderSettings::SetSkyColors(Color(0.16f, 0.42f, 0.82f), Color(0.86f, 0.91f, 0.96f), Color(0.86f, 0.91f, 0.96f));
    RenderSettings::SetAmbientSkyColor(Color(0.62f, 0.70f, 0.86f));
    RenderSettings::SetAmbientEquatorColor(Color(0.58f, 0.58f, 0.56f));
    RenderSettings::SetAmbientGroundColor(Color(0.38f, 0.36f, 0.30f));
    RenderSettings::SetAmbientIntensity(0.9f);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogColor(Color(0.86f, 0.91f, 0.96f));
    RenderSettings::SetFogStartDistance(60.0f);
    RenderSettings::SetFogEndDistance(220.0f);
    // The statistics are shared by all blocks, so a second run would otherwise start from the
    // first one's totals.
    Block::GetStats() = {};

    GameObject* managers = Resources::Load<GameObject>("Prefabs/Destruction/DestructionManagers");
    std::string kinds[3] = {"Small", "Medium", "Large"};
    GameObject* templates[3];
    // The order Small, Medium, Large must match the index chosen for each building further down.
    for (int i = 0; i < 3; ++i) templates[i] = Resources::Load<GameObject>("Prefabs/Destruction/Building_" + kinds[i]);
    auto grass = Resources::Load<Material>("Materials/Grass");
    auto street = Resources::Load<Material>("Materials/Street");
    auto water = Resources::Load<Material>("Materials/Water");
    if (!managers || !templates[0] || !templates[1] || !templates[2]) {
        Log::Error("DestructionDemo: the destruction templates under Prefabs/Destruction are missing");
        return nullptr;
    }
    // Created ahead of the buildings, because a cube looks for SliceableManager in its Start.
    Instantiate(managers);

    GameObject* root = GameObject::Create("DestructionDemo");
    Transform* rt = root->GetTransform();
    auto* driver = root->AddComponent<DestructionDemoDriver>();
    int groundLayer = LayerMask::NameToLayer(TagsAndLayers::LAYER_GROUND);
    int waterLayer = LayerMask::NameToLayer(TagsAndLayers::LAYER_WATER);
    int destroyerLayer = LayerMask::NameToLayer(TagsAndLayers::LAYER_WALL_DESTROYER);
    // Rubble that has landed no longer stands in the ball's way (the creature would swallow it).
    Physics::IgnoreLayerCollision(destroyerLayer, LayerMask::NameToLayer(TagsAndLayers::LAYER_DEADBLOCK));

    // The street: buildings in rows along +x, a canal across the first row after its middle.
    float x = 0.0f, rowEnd = 0.0f;
    // Rounded up so that a part-filled row counts: 25 buildings at 10 per row give (25 + 9) / 10 =
    // 3 rows. perRow must be at least 1.
    int rows = (config.buildings + config.perRow - 1) / config.perRow;
    // Half of the first row, so 5 for ten buildings. A single building gives 0, which no position
    // matches, and the street has no canal.
    int canalAfter = std::min(config.buildings, config.perRow) / 2;
    float canalX = 0;
    int placed = 0;
    for (int row = 0; row < rows; ++row) {
        x = 0.0f;
        for (int i = 0; i < config.perRow && placed < config.buildings; ++i, ++placed) {
            // The list of kinds repeats after ten buildings, counted across rows.
            std::string kind = KINDS[placed % 10];
            float w = Width(kind);
            GameObject* templ = templates[kind == "Small" ? 0 : kind == "Medium" ? 1 : 2];
            // x is the building's left edge while the template is placed by its middle: a first
            // building 12 wide stands at 6, and the next one begins at 12 + 6 = 18.
            GameObject* b = Instantiate(templ, Vector3(x + w * 0.5f, 0, row * ROW_GAP), Quaternion::identity(), rt);
            if (Building* building = b ? b->GetComponent<Building>() : nullptr) driver->m_buildings.emplace_back(building);
            x += w + GAP;
            // With ten buildings in the row, the first five take 72 of width and 30 of gaps, so x
            // is 102 here. The canal's middle is then 104.5 and the next building begins at 113.
            if (row == 0 && i + 1 == canalAfter) {
                canalX = x + CANAL * 0.5f;
                x += CANAL + GAP;
            }
        }
        // The ball drives along the first row, so that row alone sets the finish and the length of
        // the ground.
        if (row == 0) rowEnd = x;
    }
    // Counted now, while the placed cubes are still there and have not been replaced by cut
    // copies.
    std::vector<CubeSlicer*> slicers;
    root->GetComponentsInChildren(slicers);
    driver->m_wallCubes = static_cast<int>(slicers.size());

    // At least 60 of street is assumed, so a single building still gets enough ground. The ground
    // is centred to run from x = -40 to length - 40: a row ending at 215 gives 295, which reaches
    // 255.
    float length = std::max(rowEnd, 60.0f) + 80.0f;
    // In z the ground runs from -30 to depth - 30, so one row gives 100 and covers -30 to 70.
    float depth = rows * ROW_GAP + 60.0f;
    GameObject* ground = Shape("Ground", grass, Vector3(length * 0.5f - 40.0f, -0.5f, depth * 0.5f - 30.0f),
                               Vector3(length, 1.0f, depth), rt);
    ground->SetLayer(groundLayer);
    ground->AddComponent<BoxCollider>();
    for (int row = 0; row < rows; ++row)
        Shape("Street", street, Vector3(length * 0.5f - 40.0f, 0.005f, row * ROW_GAP), Vector3(length, 0.01f, 7.0f), rt);
    // Zero means that no canal was placed; a real one lies behind at least one building and so has
    // a positive x.
    if (canalX > 0) {
        // A strip of water level with the ground: blocks pushed into it are lost with a splash.
        GameObject* canal = Shape("Canal", water, Vector3(canalX, -0.49f, 0), Vector3(CANAL, 1.0f, 30.0f), rt);
        canal->SetLayer(waterLayer);
        canal->AddComponent<BoxCollider>();
    }

    // The body: a heavy ball with a wall destroyer; its trigger is the ball itself.
    GameObject* body = GameObject::Create("Smasher", rt);
    body->SetLayer(destroyerLayer);
    body->SetTag(TagsAndLayers::TAG_WALL_DESTROYER);
    // The ball starts ahead of the first building, with its centre one radius up so that it rests
    // on the ground at y = 0.
    body->GetTransform()->SetPosition(Vector3(-18.0f, DestructionDemoDriver::RADIUS, 0));
    body->GetTransform()->SetLocalScale(Vector3(1, 1, 1) * (DestructionDemoDriver::RADIUS * 2.0f));
    body->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::SharedMesh(PrimitiveType::Sphere));
    body->AddComponent<MeshRenderer>()->SetSharedMaterial(Resources::Load<Material>("Materials/Smasher"));
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetMass(200.0f);
    rb->SetFreezeRotation(true);
    // The radius is local and the body is scaled to its diameter, so 0.5 comes out as RADIUS in
    // the world.
    body->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* sensor = GameObject::Create("Sensor", body->GetTransform());
    sensor->SetLayer(destroyerLayer);
    // The sensor reaches a little further than the ball, so walls ahead give way before rubble can be
    // wedged against them; clumps of glued blocks still meet the ball itself and burst with an impact.
    auto* trigger = sensor->AddComponent<SphereCollider>();
    // The sensor inherits the body's scale of twice RADIUS, so the reach has to be divided out. If
    // RADIUS were 2 and REACH 0.5, the local radius would be 0.625, and times 4 that is 2.5, the
    // sum of both.
    trigger->SetRadius(0.5f * (DestructionDemoDriver::RADIUS + DestructionDemoDriver::REACH) / DestructionDemoDriver::RADIUS);
    trigger->SetIsTrigger(true);
    auto* destroyer = body->AddComponent<WallDestroyer>();
    destroyer->m_minimumVelocityMagnitude = 4.0f;
    destroyer->m_wallImpactSlowdown = 6.0f;
    driver->m_body = rb;
    // The finish lies a little past the last building, so the whole row is driven through before
    // the ball brakes.
    driver->m_endX = rowEnd + 10.0f;
    // The ball plays the part of the player, whose position BuildingDecoration reads to bring down
    // a roof above it.
    if (PlayerManager* pm = PlayerManager::Instance()) pm->SetPlayerTransform(body->GetTransform());

    GameObject* cam = GameObject::Create("Main Camera", rt);
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::Skybox);
    camera->SetFieldOfView(55.0f);
    camera->SetFarClipPlane(400.0f);
    driver->m_camera = camera;

    GameObject* sun = GameObject::Create("Sun", rt);
    sun->GetTransform()->SetRotation(Quaternion::Euler(48.0f, 35.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->SetColor(Color(1.0f, 0.96f, 0.88f));
    light->SetIntensity(1.1f);
    light->SetShadows(LightShadows::Soft);
    light->SetShadowStrength(0.8f);
    driver->LateUpdate();  // the camera's first pose
    return driver;
}

// Done means that no kind of cube is pending, at least one master exists, and no placed cube still
// has its slicer object. The master count matters in the first frames, when nothing has registered
// yet and an empty pending list would look like finished work.
bool DestructionDemoDriver::CheckSlicingDone() const {
    SliceableManager* manager = SliceableManager::Exist() ? SliceableManager::Instance() : nullptr;
    if (!manager || !manager->Pending().empty() || manager->MasterCount() == 0) return false;
    std::vector<CubeSlicer*> all;
    GetGameObject()->GetComponentsInChildren(all, true);
    for (CubeSlicer* s : all)
        if (s->m_object) return false;  // a placed cube still waiting for its copy
    return true;
}

void DestructionDemoDriver::FixedUpdate() {
    Rigidbody* rb = m_body.Get();
    if (!rb) return;
    Vector3 v = rb->Velocity();
    // The target stays zero before the drive and after the finish, so the same control holds the
    // ball still at first and brakes it at the end.
    float target = 0.0f;
    if (m_driving && !m_finished) target = SPEED;
    // Accelerate towards the street's pace along x, hold the line in z.
    float ax = std::clamp((target - v.x) * 4.0f, -20.0f, 20.0f);
    // A damped spring towards z = 0: at rest 1 m off the line the ball gets -2 m/s², and the speed
    // term keeps it from swinging across. The limit stops a large offset from flinging it
    // sideways.
    float az = std::clamp(-rb->Position().z * 2.0f - v.z * 2.0f, -10.0f, 10.0f);
    // Acceleration mode leaves mass out of it, so the ball's weight can change without retuning
    // these numbers.
    rb->AddForce(Vector3(ax, 0, az), ForceMode::Acceleration);
    if (m_driving && rb->Position().x > m_endX) m_finished = true;
}

void DestructionDemoDriver::Update() {
    // A negative frame number means not done yet, so the search through the cubes stops once it
    // has succeeded and the starting blocks are counted a single time.
    if (m_slicingDoneFrame < 0 && CheckSlicingDone()) {
        m_slicingDoneFrame = Time::FrameCount();
        m_blocksAtStart = 0;
        for (const Ref<Building>& r : m_buildings)
            if (Building* b = r.Get())
                for (const Ref<CubeSlicer>& s : b->cubeSlicers())
                    if (CubeSlicer* c = s.Get()) m_blocksAtStart += CountPieces(c->GetTransform());
    }
    // The pause before driving is counted from the frame in which slicing was found done.
    if (m_slicingDoneFrame >= 0 && !m_driving) {
        m_waitLeft -= Time::DeltaTime();
        if (m_waitLeft <= 0) m_driving = true;
    }
    // Read from the steady clock to measure real time between updates, independent of the game's
    // own time.
    double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (m_driving && !m_finished && m_lastFrameStamp >= 0) m_frameMs.push_back(now - m_lastFrameStamp);
    // Stamped in every update, driving or not, so the first recorded sample spans one frame and
    // not the whole wait.
    m_lastFrameStamp = now;
}

void DestructionDemoDriver::LateUpdate() {
    // Buildings destroyed in this frame still hold their cubes until the frame ends: count them now.
    m_seenDestroyed.resize(m_buildings.size(), false);
    for (size_t i = 0; i < m_buildings.size(); ++i) {
        Building* b = m_buildings[i].Get();
        if (!b || m_seenDestroyed[i] || !b->HasBeenDestroyed()) continue;
        // Marks the building as counted: it is added once here, and Figures leaves its cubes out
        // of the attached pieces.
        m_seenDestroyed[i] = true;
        for (const Ref<CubeSlicer>& s : b->cubeSlicers())
            if (CubeSlicer* c = s.Get()) m_removedWithBuildings += CountPieces(c->GetTransform());
    }
    Camera* camera = m_camera.Get();
    Rigidbody* rb = m_body.Get();
    // The builder calls this method directly as well, once the body and camera are set.
    if (camera && rb) {
        Vector3 at = rb->Position();
        if (!m_finished) {
            // Following the ball from the street's front side, above the walls it breaks.
            camera->GetTransform()->SetPosition(Vector3(at.x - 12.0f, 18.0f, -24.0f));
            camera->GetTransform()->LookAt(Vector3(at.x + 5.0f, 2.0f, 0.0f));
        } else {
            // At the end of the street: looking back over what is left.
            camera->GetTransform()->SetPosition(Vector3(at.x + 10.0f, 30.0f, -26.0f));
            camera->GetTransform()->LookAt(Vector3(at.x - 40.0f, 0.0f, 0.0f));
        }
    }
}

// Takes a snapshot that can be asked for at any time; before slicing is done the starting block
// count is not filled in yet and the slicing frame is still negative.
DestructionDemoFigures DestructionDemoDriver::Figures() const {
    DestructionDemoFigures f;
    f.wallCubes = m_wallCubes;
    SliceableManager* manager = SliceableManager::Exist() ? SliceableManager::Instance() : nullptr;
    f.masters = manager ? manager->MasterCount() : 0;
    f.blocks = m_blocksAtStart;
    for (size_t i = 0; i < m_buildings.size(); ++i) {
        Building* b = m_buildings[i].Get();
        if (!b) continue;
        if (b->HasBeenDestroyed()) ++f.buildingsDestroyed;
        // These pieces are already in the removed count, and adding them as attached would count
        // them twice.
        if (i < m_seenDestroyed.size() && m_seenDestroyed[i]) continue;
        for (const Ref<CubeSlicer>& s : b->cubeSlicers())
            if (CubeSlicer* c = s.Get()) f.attached += CountPieces(c->GetTransform());
    }
    int dead = LayerMask::NameToLayer(TagsAndLayers::LAYER_DEADBLOCK);
    if (BlockManager::Exist())
        for (Transform* child : BlockManager::Instance()->GetTransform()->Children()) {
            // One child can be a clump of several glued blocks, so its pieces are counted rather
            // than the child itself.
            int pieces = CountPieces(child);
            f.released += pieces;
            GameObject* go = child->GetGameObject();
            if (go->Layer() == dead) {
                f.rubbleOnGround += pieces;
            } else if (auto* rb = go->GetComponent<Rigidbody>(); rb && !rb->IsKinematic() && rb->IsSleeping()) {
                // At rest low down: it lies on the ground rather than on other rubble.
                if (auto* col = go->GetComponent<BoxCollider>(); col && col->GetBounds().Min().y < 0.05f)
                    f.releasedOnGroundNotDead += pieces;
            }
        }
    // These are running totals of events, whereas the released figure above covers just the pieces
    // that still exist.
    const BlockStats& stats = Block::GetStats();
    f.releases = stats.released;
    f.cascades = stats.cascadeReleased;
    f.destroyedByWater = stats.destroyedByWater;
    f.removedWithBuildings = m_removedWithBuildings;
    f.slicingDoneFrame = m_slicingDoneFrame;
    f.impacts = ImpactPool::Exist() ? ImpactPool::Instance()->Played() : 0;
    f.smashFrames = static_cast<int>(m_frameMs.size());
    // Without samples the mean would divide by zero, so both times keep their initial values.
    if (!m_frameMs.empty()) {
        f.smashMeanMs = std::accumulate(m_frameMs.begin(), m_frameMs.end(), 0.0) / double(m_frameMs.size());
        f.smashP99Ms = Percentile(m_frameMs, 0.99);
    }
    return f;
}

ZD_REGISTER_TYPE(DestructionDemoDriver);
