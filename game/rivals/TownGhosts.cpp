/*
 * Compares recorded town runs and replays them, either as a see-through copy of the creature or as
 * a bare name that scores points on the ranking. GhostPlayer drives both replays: Create registers
 * the new object as its controller, which then receives frames through SetRecordData and events
 * through TriggerEvent. The ghost stores speed, belly and pieces from those calls, and its Update
 * turns speed and belly into animation. The caller of GhostCreature::Create must start the
 * playback; RivalPace::Create starts it itself.
 */
#include "game/rivals/TownGhosts.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/player/Player.h"
#include "game/presentation/AnimatorHelper.h"
#include "game/rivals/GhostPlayer.h"
#include "game/rivals/Ranking.h"

using ZDGameplay::GhostManager;

// ---- runs ------------------------------------------------------------------------------------

TownRun::Summary TownRun::Summarise(const GhostManager::GhostData& run) {
    Summary s;
    s.seconds = run.m_recordingTime;
    for (const GhostManager::Frame& f : run.m_frames) {
        // The events field is a bit mask with one bit per event number, so a frame can hold
        // several; EVENT_COMPLETE is 3 and tests the value 8.
        if (f.events & (1 << EVENT_COMPLETE)) s.complete = true;
        for (const auto& m : f.MetadataList())
            if (m.key == META_PIECES) s.pieces = std::max(s.pieces, m.integerValue);
    }
    return s;
}

// The order is strict: equal runs give false both ways, so a search that replaces its pick only on
// true keeps the earlier one.
bool TownRun::Better(const Summary& a, const Summary& b) {
    if (a.complete != b.complete) return a.complete;
    if (a.complete) return a.seconds < b.seconds;
    return a.pieces > b.pieces;
}

// Totals are cumulative, so the last one found is the answer. At 10 frames a second t = 2.57 reads
// up to index 25; a time past the end stops at the last frame, and an empty run returns 0.
int TownRun::PiecesAt(const GhostManager::GhostData& run, float t) {
    const int last = std::min(static_cast<int>(t * run.m_frameRate), static_cast<int>(run.m_frames.size()) - 1);
    int pieces = 0;
    for (int k = 0; k <= last; ++k)
        for (const auto& m : run.m_frames[static_cast<size_t>(k)].MetadataList())
            if (m.key == META_PIECES) pieces = m.integerValue;
    return pieces;
}

// ---- the ghost creature ----------------------------------------------------------------------

namespace {

// Every renderer of the copy draws with its own translucent, unshadowed material.
void MakeTranslucent(eng::GameObject* root) {
    std::vector<eng::Renderer*> renderers;
    root->GetComponentsInChildren<eng::Renderer>(renderers, true);
    const eng::Color tint(0.72f, 0.86f, 1.0f, 1.0f);
    for (eng::Renderer* r : renderers) {
        r->SetShadowCasting(eng::ShadowCastingMode::Off);
        for (int i = 0; i < std::max(r->MaterialCount(), 1); ++i) {
            eng::Material* m = r->Material(i);
            if (!m) continue;
            // The mix keeps 55% of the material's own colour: white gets red 0.55 + 0.72 * 0.45 =
            // 0.874, black gets 0.324.
            eng::Color c = m->GetColor();
            c = {c.r * 0.55f + tint.r * 0.45f, c.g * 0.55f + tint.g * 0.45f, c.b * 0.55f + tint.b * 0.45f,
                 GhostCreature::ALPHA};
            m->SetShader(eng::MaterialShader::Transparent);
            m->SetColor(c);
        }
    }
}

}  // namespace

// The order matters: the copy is stripped with immediate destruction and its references are set
// while the root is inactive. Only then is it switched on, so the first Update finds its fields
// filled.
GhostCreature* GhostCreature::Create(eng::Transform* parent, eng::Vector3 at, float scale) {
    eng::GameObject* creature = eng::Resources::LoadTemplate("Prefabs/Creature");
    eng::Transform* modelTemplate = creature ? creature->GetTransform()->Find("Model") : nullptr;
    if (!modelTemplate) return nullptr;
    eng::GameObject* root = eng::GameObject::Create("Ghost");
    root->SetActive(false);  // nothing of the copy wakes until it is stripped
    root->GetTransform()->SetParent(parent, false);
    root->GetTransform()->SetPosition(at);
    root->GetTransform()->SetLocalScale({scale, scale, scale});
    eng::GameObject* model = eng::Instantiate(modelTemplate->GetGameObject(), root->GetTransform());
    model->SetName("Model");
    model->GetTransform()->SetLocalPosition({});
    // Visual only: no collider, no body, no mouth that swallows.
    std::vector<eng::Component*> all;
    model->GetComponentsInChildren<eng::Component>(all, true);
    for (eng::Component* c : all)
        if (dynamic_cast<eng::Collider*>(c) || dynamic_cast<eng::Rigidbody*>(c) || dynamic_cast<::Player*>(c))
            eng::Object::DestroyImmediate(c);
    MakeTranslucent(model);
    auto* ghost = root->AddComponent<GhostCreature>();
    ghost->m_model = model->GetTransform();
    ghost->m_animator = model->GetComponent<AnimatorHelper>();
    std::vector<eng::SkinnedMeshRenderer*> skins;
    model->GetComponentsInChildren<eng::SkinnedMeshRenderer>(skins, true);
    if (!skins.empty()) ghost->m_body = skins.front();
    ghost->m_player = root->AddComponent<ZDGameplay::GhostPlayer>();
    ghost->m_player->RegisterAIController(ghost);
    ghost->m_ranked = root->AddComponent<ZDGameplay::RankedPlayer>();
    // Starting from the spawn point keeps the first speed sample from counting a jump from the
    // default position.
    ghost->m_lastPosition = at;
    root->SetActive(true);
    return ghost;
}

// Position goes to the root and rotation to the model alone, matching how TownRivals records a
// run.
void GhostCreature::SetRecordData(eng::Vector3 position, eng::Quaternion rotation,
                                  const std::vector<GhostManager::Metadata>* metadata) {
    eng::Transform* t = GetTransform();
    // The floor on dt avoids dividing by zero when no time has passed. Each call takes in a fifth
    // of the new speed: from rest at a steady 5 units a second, m_speed reads 1.0, 1.8, 2.44.
    const float dt = std::max(eng::Time::DeltaTime(), 1e-4f);
    m_speed = m_speed * 0.8f + 0.2f * eng::Vector3::Distance(position, m_lastPosition) / dt;
    m_lastPosition = position;
    t->SetPosition(position);
    if (eng::Transform* model = m_model.Get()) model->SetRotation(rotation);
    if (metadata) TakeMetadata(*metadata);
    if (ZDGameplay::GhostPlayer* p = m_player.Get()) {
        const float time = p->PlaybackTime();
        // The next sample is due 2 seconds after the time actually sampled, so one taken at 2.03
        // makes the next due at 4.03.
        if (time >= p->LerpTime() && time >= m_nextSample) {
            const eng::Vector3 at = t->Position();  // where the ghost stands, as drawn
            m_samples.push_back({time, at.x, at.z});
            m_nextSample = time + SAMPLE_INTERVAL;
        }
    }
}

// Entries apply in order, so a later one with the same key wins. The upgrade type has no branch
// and changes nothing.
void GhostCreature::TakeMetadata(const std::vector<GhostManager::Metadata>& metadata) {
    for (const auto& m : metadata) {
        if (m.key == TownRun::META_SCALE) GetTransform()->SetLocalScale(m.vector3Value);
        else if (m.key == TownRun::META_BELLY) m_belly = m.floatValue;
        else if (m.key == TownRun::META_PIECES && m.integerValue != m_pieces) {
            m_pieces = m.integerValue;
            if (ZDGameplay::RankedPlayer* r = m_ranked.Get()) r->SetPoints(m_pieces);
        }
    }
}

// Metadata comes first, so scale, belly and pieces follow the run even without an animator.
// Clearing m_walking lets Update start the walk again after the clip if the ghost is moving.
void GhostCreature::TriggerEvent(int recordedEvent, const std::vector<GhostManager::Metadata>& metadata) {
    TakeMetadata(metadata);
    AnimatorHelper* anim = m_animator.Get();
    if (!anim) return;
    if (recordedEvent == TownRun::EVENT_VOMIT) {
        m_walking = false;
        anim->Play("Vomit", nullptr, 0.0f, false, 0.2f);
    } else if (recordedEvent == TownRun::EVENT_BUY) {
        m_walking = false;
        anim->Play("Upgrade", nullptr, 0.0f, false, 0.2f);
    }
}

// Only the model child is switched; the root stays active, so playback and Update go on while
// hidden.
void GhostCreature::SetVisible(bool visible) {
    if (eng::Transform* model = m_model.Get())
        if (model->GetGameObject()->ActiveSelf() != visible) model->GetGameObject()->SetActive(visible);
}

bool GhostCreature::Visible() const {
    const eng::Transform* model = m_model.Get();
    return model && model->GetGameObject()->ActiveSelf();
}

void GhostCreature::Finish() {
    m_finished = true;
    if (AnimatorHelper* anim = m_animator.Get()) anim->Play("Idle", nullptr, 0.0f, false, 0.3f);
}

void GhostCreature::Update() {
    // The walk follows how fast the replay moves; the belly eases towards the run's.
    AnimatorHelper* anim = m_animator.Get();
    const std::string current = anim ? anim->GetCurrentStateName(0) : std::string();
    const bool busy = current == "Vomit" || current == "Upgrade";
    const bool walking = !m_finished && m_speed > 0.6f;
    if (anim && !busy && walking != m_walking) {
        anim->Play(walking ? "walk" : "Idle", nullptr, 0.0f, false, 0.3f);
        m_walking = walking;
    }
    if (eng::SkinnedMeshRenderer* body = m_body.Get()) {
        // Closes a share of the gap each frame: with dt 0.05 a fifth, so 0 towards 50 goes 10, 18.
        // The cap at 1 stops a long frame from passing the target.
        m_bellyShown += (m_belly - m_bellyShown) * std::min(1.0f, eng::Time::DeltaTime() * 4.0f);
        body->SetBlendShapeWeight(0, m_bellyShown);
    }
}

// ---- unseen rivals ---------------------------------------------------------------------------

RivalPace* RivalPace::Create(eng::Transform* parent, const std::string& name,
                             std::shared_ptr<GhostManager::GhostData> run, float pace) {
    eng::GameObject* go = eng::GameObject::Create("Rival " + name);
    go->GetTransform()->SetParent(parent, false);
    auto* rival = go->AddComponent<RivalPace>();
    rival->m_pace = pace;
    rival->m_ranked = go->AddComponent<ZDGameplay::RankedPlayer>();
    rival->m_ranked->Init(name, false);
    auto* player = go->AddComponent<ZDGameplay::GhostPlayer>();
    // Nothing is drawn, so there is no blend-in. The controller is registered before playback
    // starts, to be in place for the run's first events. At pace 1.12 a 60 second run takes about
    // 53.6 seconds.
    player->m_lerpTime = 0.0f;
    player->RegisterAIController(rival);
    player->StartPlayback(std::move(run));
    return rival;
}

void RivalPace::TriggerEvent(int recordedEvent, const std::vector<GhostManager::Metadata>& metadata) {
    if (recordedEvent != TownRun::EVENT_SWALLOW) return;
    for (const auto& m : metadata)
        if (m.key == TownRun::META_PIECES)
            if (ZDGameplay::RankedPlayer* r = m_ranked.Get())
                if (r->Points() != m.integerValue) r->SetPoints(m.integerValue);
}
