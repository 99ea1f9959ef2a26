#include "game/rivals/TownRivals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/runtime/RunReport.h"
#include "game/core/GameplayEvents.h"
#include "game/core/screens/GameScreen.h"
#include "game/core/screens/ScreenManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovementBase.h"
#include "game/rivals/GhostFileWriter.h"
#include "game/rivals/GhostPlayer.h"
#include "game/rivals/RandomAINameManager.h"
#include "game/rivals/Ranking.h"
#include "game/rivals/RivalsBoard.h"
#include "game/rivals/RivalsSettings.h"
#include "game/rivals/TownGhosts.h"
#include "game/rivals/TownLife.h"

using ZDGameplay::GhostManager;
namespace fs = std::filesystem;

namespace {

constexpr const char* LOG_CONTEXT = "TownRivals";

// A run keeps centimetres and a thousandth of a rotation: plenty for a ghost, and short numbers in
// the file (the size of a run is mostly its numbers' digits).
float Quantise(float v, float perUnit) {
    return std::round(v * perUnit) / perUnit;  // the float nearest the rounded decimal
}
eng::Vector3 Quantise(eng::Vector3 p) {
    return {Quantise(p.x, 100.0f), Quantise(p.y, 100.0f), Quantise(p.z, 100.0f)};
}
eng::Quaternion Quantise(eng::Quaternion q) {
    return {Quantise(q.x, 1000.0f), Quantise(q.y, 1000.0f), Quantise(q.z, 1000.0f), Quantise(q.w, 1000.0f)};
}

// The series Track_l<id>_g0, _g1, ... in `folder`, up to the first gap; unreadable files are
// logged and left out. Runs on the writer's thread: plain files only.
std::vector<std::shared_ptr<GhostManager::GhostData>> ReadSeries(const std::string& folder, const std::string& id) {
    std::vector<std::shared_ptr<GhostManager::GhostData>> runs;
    for (int k = 0;; ++k) {
        const std::string name = "Track_l" + id + "_g" + std::to_string(k);
        const std::string path = folder + name + ".bytes";
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) break;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto run = std::make_shared<GhostManager::GhostData>();
        std::string error;
        if (!in || !GhostManager::FromJson(text.str(), *run, &error)) {
            eng::Log::Error(path + ": " + (error.empty() ? "cannot be read" : error) +
                                "\n Cannot open file. The town plays without it.",
                            LOG_CONTEXT);
            continue;
        }
        run->m_fileName = name;
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace

GhostCreature* TownRivals::Ghost() const {
    return m_ghost.Get();
}
ZDGameplay::RankedPlayer* TownRivals::Local() const {
    return m_local.Get();
}
RivalsBoard* TownRivals::Board() const {
    return m_board.Get();
}

void TownRivals::Start() {
    s_current = this;
    GhostManager* ghosts = GhostManager::Instance();
    if (!ghosts) return;  // the application is quitting
    ghosts->SetFrameRate(RUN_FRAME_RATE);
    ghosts->m_useRubberBandingOnPlay = true;  // each rival's pace is its clock rate; the ghost keeps 1
    // The runs are read off the frame; the ghost and the rivals arrive when they are.
    auto library = std::make_shared<Library>();
    m_library = library;
    const std::string stored = GhostManager::StorageFolder();
    const std::string shipped = eng::Resources::ContentRoot() + "/GhostData/";
    const std::string own = OwnId(), town = m_townId;
    ZDGameplay::GhostFileWriter::Submit("library " + own, [library, stored, shipped, own, town] {
        library->own = ReadSeries(stored, own);
        library->shipped = ReadSeries(shipped, town);
        library->done = true;
    });
    Begin();
}

void TownRivals::Begin() {
    PlayerManager* players = PlayerManager::Exist() ? PlayerManager::Instance() : nullptr;
    eng::Transform* creature = players ? players->GetPlayerTransform() : nullptr;
    if (!creature) return;  // tried again each frame until the creature is there
    m_creature = creature;
    if (auto* movement = creature->GetComponent<PlayerMovementBase>()) m_model = movement->GetModelTransform();
    eng::Transform* model = m_model ? m_model.Get() : creature;
    GhostManager* ghosts = GhostManager::Instance();
    if (!ghosts) return;
    ghosts->StartRecording(Quantise(creature->Position()), Quantise(model->Rotation()));
    m_lastScale = creature->LocalScale();
    GameplayEvents::BlockCollectedEvent += eng::Bind(this, &TownRivals::OnBlockCollected);
    GameplayEvents::BeginVomitingEvent += eng::Bind(this, &TownRivals::OnBeginVomiting);
    GameplayEvents::UpgradePurchasedEvent += eng::Bind(this, &TownRivals::OnUpgradePurchased);
    GameplayEvents::StageComplete += eng::Bind(this, &TownRivals::OnTownComplete);
    GameplayEvents::LevelComplete += eng::Bind(this, &TownRivals::OnTownComplete);
    m_subscribed = true;
    m_started = true;

    auto* local = eng::GameObject::Create("Local player");
    local->GetTransform()->SetParent(GetTransform(), false);
    m_local = local->AddComponent<ZDGameplay::RankedPlayer>();
    m_local->Init(LOCAL_NAME, true);
    ZDGameplay::Ranking::ScoreChanged();
    eng::RunReport::AddProvider([ref = eng::Ref<TownRivals>(this)] {
        if (TownRivals* t = ref.Get()) t->Report();
    });
}

void TownRivals::Arrange() {
    m_loaded = true;
    Library& lib = *m_library;
    auto best = [](const std::vector<std::shared_ptr<GhostManager::GhostData>>& runs) {
        std::shared_ptr<GhostManager::GhostData> pick;
        for (const auto& r : runs)
            if (!pick || TownRun::Better(TownRun::Summarise(*r), TownRun::Summarise(*pick))) pick = r;
        return pick;
    };
    std::shared_ptr<GhostManager::GhostData> ghostRun = best(lib.own);
    m_ghostSource = ghostRun ? "own" : "shipped";
    if (!ghostRun) ghostRun = best(lib.shipped);
    if (ghostRun && m_creature) {  // made whatever the setting, shown only while it is on
        const GhostManager::Frame& start = ghostRun->m_frames.front();
        const float scale = m_creature->LocalScale().x;
        if (GhostCreature* ghost = GhostCreature::Create(GetTransform(), start.position, scale)) {
            m_ghost = ghost;
            ghost->Ranked()->Init(GHOST_NAME, false);
            ghost->Player()->StartPlayback(ghostRun);
            m_ghostFile = ghostRun->m_fileName;
        }
    }
    if (!m_ghost) m_ghostSource.clear();
    // The rivals follow the shipped runs, each at a pace of its own, so they spread over the board.
    static const float PACES[RIVALS] = {1.12f, 0.94f, 0.78f};
    if (!lib.shipped.empty()) {
        // Names from the restricted table in turn, from a place set by the town and how often it
        // was played, so that they change between visits without drawing on the game's generator.
        const int skip = (std::atoi(m_townId.c_str()) * 37 + static_cast<int>(lib.own.size()) * 11) %
                         static_cast<int>(RandomAINameManager::NameListRestricted().size());
        for (int k = 0; k < skip; ++k) RandomAINameManager::GetRandomNameRestricted();
        for (int k = 0; k < RIVALS; ++k) {
            auto run = lib.shipped[static_cast<size_t>(k) % lib.shipped.size()];
            m_rivals.push_back(RivalPace::Create(GetTransform(), RandomAINameManager::GetRandomNameRestricted(), run,
                                                 PACES[k]));
        }
    }
    ZDGameplay::Ranking::ScoreChanged();
}

void TownRivals::LateUpdate() {
    if (!m_started) {
        Begin();
        return;
    }
    if (!m_loaded && m_library && m_library->done) Arrange();
    KeepBoard();
    if (GhostCreature* ghost = m_ghost.Get()) ghost->SetVisible(RivalsSettings::GhostEnabled());
    if (m_finished) return;
    eng::Transform* creature = m_creature.Get();
    if (!creature) return;
    GhostManager* ghosts = GhostManager::Instance();
    if (!ghosts) return;
    // Its size and belly go into the run as they change, so the ghost grows as it did.
    const eng::Vector3 scale = creature->LocalScale();
    if (std::fabs(scale.x - m_lastScale.x) > 0.01f * std::max(m_lastScale.x, 0.1f)) {
        ghosts->AddMetadata(TownRun::META_SCALE, scale);
        m_lastScale = scale;
    }
    if (auto* movement = creature->GetComponent<PlayerMovementBase>()) {
        const float belly = movement->BellyWeight();
        if (std::fabs(belly - m_lastBelly) >= 8.0f || (belly == 0.0f && m_lastBelly != 0.0f)) {
            ghosts->AddMetadata(TownRun::META_BELLY, belly);
            m_lastBelly = belly;
        }
    }
    eng::Transform* model = m_model ? m_model.Get() : creature;
    ghosts->Record(Quantise(creature->Position()), Quantise(model->Rotation()));
    m_recordedFrames = static_cast<int>(ghosts->RecordedFrames().size());
}

void TownRivals::KeepBoard() {
    // The board lives on the game screen: made when the screen is on top, gone with it.
    if (!RivalsSettings::BoardEnabled()) {
        if (RivalsBoard* b = m_board.Get()) eng::Object::Destroy(b->GetGameObject());
        m_board = nullptr;
        return;
    }
    if (RivalsBoard* b = m_board.Get()) {
        // Out of the way while the shop is open (its greeting bubble stands where the board is).
        const eng::GameObject* shop = m_shopPanel.Get();
        const bool show = !(shop && shop->ActiveSelf());
        if (b->GetGameObject()->ActiveSelf() != show) b->GetGameObject()->SetActive(show);
        return;
    }
    ZDUserInterface::ScreenManager* screens =
        ZDUserInterface::ScreenManager::Exist() ? ZDUserInterface::ScreenManager::Instance() : nullptr;
    if (!screens) return;
    auto* screen = dynamic_cast<GameScreen*>(screens->GetCurrentScreen());
    if (!screen) return;
    eng::GameObject* model = eng::Resources::LoadTemplate(BOARD_TEMPLATE);
    if (!model) return;
    // The screen's last child: over the markers, and after the HUD's own texts.
    eng::GameObject* board = eng::Instantiate(model, screen->GetTransform());
    eng::Transform* shop = screen->GetTransform()->Find("ShopPanel");
    m_shopPanel = shop ? shop->GetGameObject() : nullptr;
    m_board = board->GetComponent<RivalsBoard>();
    if (m_board) m_board->SetLocal(m_local.Get());
}

void TownRivals::OnBlockCollected() {
    ++m_pieces;
    if (ZDGameplay::RankedPlayer* local = m_local.Get()) local->SetPoints(m_pieces);
    GhostManager* ghosts = GhostManager::Instance();
    if (m_finished || !ghosts) return;
    ghosts->RecordEvent(TownRun::EVENT_SWALLOW);
    ghosts->AddMetadata(TownRun::META_PIECES, m_pieces);
}

void TownRivals::OnBeginVomiting() {
    GhostManager* ghosts = GhostManager::Instance();
    if (!m_finished && ghosts) ghosts->RecordEvent(TownRun::EVENT_VOMIT);
}

void TownRivals::OnUpgradePurchased(ShopUpgradeType type) {
    GhostManager* ghosts = GhostManager::Instance();
    if (m_finished || !ghosts) return;
    ghosts->RecordEvent(TownRun::EVENT_BUY);
    ghosts->AddMetadata(TownRun::META_UPGRADE, static_cast<int>(type));
}

void TownRivals::OnTownComplete() {
    Finish(true);
}

void TownRivals::Finish(bool complete) {
    if (m_finished || !m_started) return;
    m_finished = true;
    GhostManager* ghosts = GhostManager::Exist() ? GhostManager::Instance() : nullptr;
    if (!ghosts || !ghosts->IsRecording()) return;
    if (complete) ghosts->RecordEvent(TownRun::EVENT_COMPLETE);
    // The last frame carries what happened since the last sample (the finish among it).
    if (eng::Transform* creature = m_creature.Get()) {
        eng::Transform* model = m_model ? m_model.Get() : creature;
        ghosts->WriteFinalFrame(Quantise(creature->Position()), Quantise(model->Rotation()));
    }
    const auto& frames = ghosts->RecordedFrames();
    const float seconds = frames.empty() ? 0.0f : static_cast<float>(frames.size()) / RUN_FRAME_RATE;
    if (!complete && seconds < MIN_RUN_SECONDS) {
        ghosts->PauseRecording();
        return;  // a town left at once keeps no run
    }
    // Keep at most MAX_OWN_RUNS: while there is room the run takes the next number; after that it
    // replaces the worst kept run, if it beats it.
    const auto& own = m_library && m_library->done ? m_library->own : std::vector<std::shared_ptr<GhostManager::GhostData>>{};
    if (static_cast<int>(own.size()) < MAX_OWN_RUNS) {
        m_savedAs = ghosts->FinishRecording(OwnId());
    } else {
        GhostManager::GhostData current;
        current.m_frames = frames;
        current.m_recordingTime = seconds;
        const TownRun::Summary mine = TownRun::Summarise(current);
        std::shared_ptr<GhostManager::GhostData> worst;
        for (const auto& r : own)
            if (!worst || TownRun::Better(TownRun::Summarise(*worst), TownRun::Summarise(*r))) worst = r;
        if (worst && TownRun::Better(mine, TownRun::Summarise(*worst))) m_savedAs = ghosts->FinishRecordingAs(worst->m_fileName);
        else ghosts->PauseRecording();
    }
}

void TownRivals::OnApplicationQuit() {
    Finish(false);
    GhostManager::FlushWrites();
}

void TownRivals::OnDestroy() {
    if (s_current == this) s_current = nullptr;
    Finish(false);
    if (m_subscribed) {
        GameplayEvents::BlockCollectedEvent -= eng::Bind(this, &TownRivals::OnBlockCollected);
        GameplayEvents::BeginVomitingEvent -= eng::Bind(this, &TownRivals::OnBeginVomiting);
        GameplayEvents::UpgradePurchasedEvent -= eng::Bind(this, &TownRivals::OnUpgradePurchased);
        GameplayEvents::StageComplete -= eng::Bind(this, &TownRivals::OnTownComplete);
        GameplayEvents::LevelComplete -= eng::Bind(this, &TownRivals::OnTownComplete);
    }
    if (RivalsBoard* b = m_board.Get()) eng::Object::Destroy(b->GetGameObject());
}

void TownRivals::Report() const {
    std::ostringstream j;
    j << "{\"town\":\"" << m_townId << "\",\"recorded_frames\":" << m_recordedFrames << ",\"saved_as\":\"" << m_savedAs
      << "\",\"own_runs\":" << (m_library && m_library->done ? m_library->own.size() : 0)
      << ",\"shipped_runs\":" << (m_library && m_library->done ? m_library->shipped.size() : 0)
      << ",\"board_shown\":" << (m_board ? "true" : "false")
      << ",\"ghost_enabled\":" << (RivalsSettings::GhostEnabled() ? "true" : "false")
      << ",\"board_enabled\":" << (RivalsSettings::BoardEnabled() ? "true" : "false");
    if (const GhostCreature* g = m_ghost.Get()) {
        j << ",\"ghost\":{\"source\":\"" << m_ghostSource << "\",\"file\":\"" << m_ghostFile
          << "\",\"visible\":" << (g->Visible() ? "true" : "false")
          << ",\"finished\":" << (g->Finished() ? "true" : "false") << ",\"pieces\":" << g->Pieces()
          << ",\"samples\":[";
        for (size_t i = 0; i < g->Samples().size(); ++i) {
            const auto& s = g->Samples()[i];
            j << (i ? "," : "") << "[" << s[0] << "," << s[1] << "," << s[2] << "]";
        }
        j << "]}";
    }
    // The town's life: cars still driving and knocked loose, flocks in the air.
    std::vector<SplineCar*> cars;
    eng::GameObject::FindObjectsOfType<SplineCar>(cars);
    std::vector<BirdFlock*> flocks;
    eng::GameObject::FindObjectsOfType<BirdFlock>(flocks);
    int loose = 0, scattered = 0;
    for (const SplineCar* c : cars) loose += c->KnockedLoose();
    for (const BirdFlock* f : flocks) scattered += f->Scattered();
    j << ",\"cars\":" << cars.size() << ",\"cars_knocked_loose\":" << loose << ",\"flocks\":" << flocks.size()
      << ",\"flocks_scattered\":" << scattered;
    j << ",\"board\":[";
    const auto& ranked = ZDGameplay::Ranking::RankedPlayers();
    for (size_t i = 0; i < ranked.size(); ++i)
        j << (i ? "," : "") << "{\"name\":\"" << ranked[i]->Name() << "\",\"points\":" << ranked[i]->Points()
          << ",\"local\":" << (ranked[i]->IsLocalPlayer() ? "true" : "false") << "}";
    j << "]}";
    eng::RunReport::SetJson("rivals", j.str());
}

void TownRivals::Reflect(eng::FieldVisitor& v) {
    v.Field("m_townId", m_townId);
}

ZD_REGISTER_TYPE(TownRivals);
