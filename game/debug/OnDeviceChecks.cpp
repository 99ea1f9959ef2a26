/*
 * Runs self-checks on the live game and reports each result through the callback it was given.
 * Checks that can be decided at once report before they return. Those that depend on later frames
 * hand a condition to ReportWhen, which parks it on a hidden host object whose Update polls it
 * until it holds or its time runs out.
 */
#include "game/debug/OnDeviceChecks.h"

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/content/SceneManager.h"
#include "engine/object/GameObject.h"
#include "engine/render/GpuContext.h"
#include "game/core/Umbrella.h"
#include "game/core/savedata/BucketBase.h"
#include "game/core/savedata/SaveDataManager.h"
#include "game/debug/ConsoleDebugPage.h"
#include "game/debug/DebugBehaviour.h"
#include "game/destruction/Building.h"

namespace ZDDebug {

using ZDCore::UnitTest::UnitTestType;

namespace {

/// Runs the checks' waits.
class CheckHost : public DebugBehaviour {
public:
    // One pending check. Only the callback's address is kept and it is used frames later, so the
    // callback must outlive the wait.
    struct Wait {
        OnDeviceChecks::Callback* cb;
        std::function<bool()> poll;
        float left;
    };
    std::vector<Wait> waits;
    void Update() override {
        const float dt = eng::Time::UnscaledDeltaTime();
        for (size_t i = 0; i < waits.size();) {
            Wait& w = waits[i];
            w.left -= dt;
            // Polled before the time limit is looked at, so a condition that comes true on the
            // very frame the time runs out still succeeds.
            const bool done = w.poll();
            if (done || w.left <= 0.0f) {
                // The erase ends the life of what w refers to, so the callback pointer is copied
                // out first. The result is reported after the erase, when the list is consistent
                // again, because a callback may start another check that adds a wait. The index
                // stays put since the next wait has moved into this slot.
                OnDeviceChecks::Callback* cb = w.cb;
                waits.erase(waits.begin() + static_cast<long>(i));
                if (done) ZD_TEST_SUCCESS(*cb);
                else ZD_TEST_FAILED(*cb);
                continue;
            }
            ++i;
        }
    }
};

CheckHost* Host() {
    static eng::Ref<CheckHost> host;
    // The host is made on first use and made again if the earlier one has been destroyed. It
    // survives scene changes, so a wait can span the loading of a town.
    if (CheckHost* h = host.Get()) return h;
    eng::GameObject* go = eng::GameObject::Create("OnDeviceChecks");
    eng::Object::DontDestroyOnLoad(go);
    host = go->AddComponent<CheckHost>();
    return host.Get();
}

/// A bucket of no kind of its own, to read another's stored text back into.
class ProbeBucket : public ZDCore::SaveData::BucketBase {
public:
    std::string GetBucketKey() const override { return "probe"; }
};

}  // namespace

void OnDeviceChecks::ReportWhen(Callback& cb, std::function<bool()> poll, float seconds) {
    // A condition that already holds is reported at once, without creating a host.
    if (poll()) {
        ZD_TEST_SUCCESS(cb);
        return;
    }
    Host()->waits.push_back({&cb, std::move(poll), seconds});
}

void OnDeviceChecks::SavedBucketsRoundTrip(Callback& cb) {
    ZDCore::SaveData::SaveDataManager* store = ZDCore::Umbrella::Store();
    // Having nothing to compare counts as a failure, so the check can't pass without testing a
    // bucket.
    if (!store || store->Buckets().empty()) {
        eng::Log::Warning("in-game check: no saved buckets to round-trip");
        ZD_TEST_FAILED(cb);
        return;
    }
    for (const auto& bucket : store->Buckets()) {
        // A fresh probe for each bucket keeps one bucket's data out of the next comparison. The
        // first mismatch ends the check; the reason can be empty when the text loaded but the data
        // differ.
        ProbeBucket probe;
        std::string why;
        if (!probe.LoadFromText(bucket->ToStorageText(), &why) || !(probe.Data() == bucket->Data())) {
            eng::Log::Warning("in-game check: bucket " + bucket->GetBucketKey() + " does not round-trip " + why);
            ZD_TEST_FAILED(cb);
            return;
        }
    }
    ZD_TEST_SUCCESS(cb);
}

void OnDeviceChecks::AudioOutputRuns(Callback& cb) {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (!audio) {
        ZD_TEST_FAILED(cb);
        return;
    }
    eng::Log::Info(std::string("in-game check: audio output '") + audio->Backend().Name() + "'" +
                   (audio->Backend().IsAudible() ? "" : " (silent: no device)"));
    // The output counts as running once its clock moves past this value, so a silent backend
    // passes too if its clock advances. The audio system is looked up again on each poll, and a
    // missing one just means not yet.
    const int64_t start = audio->Clock();
    ReportWhen(cb, [start] {
        eng::AudioSystem* a = eng::AudioSystem::Current();
        return a && a->Clock() > start;
    });
}

void OnDeviceChecks::GlesExtensionsPresent(Callback& cb) {
    const std::string& version = eng::GpuContext::VersionString();
    // The search accepts a version such as "OpenGL ES 3.2" and rejects "OpenGL ES 2.0".
    const bool ok = eng::GpuContext::IsCurrent() && version.find("OpenGL ES 3") != std::string::npos &&
                    !eng::GpuContext::Extensions().empty();
    eng::Log::Info("in-game check: GL '" + version + "' on '" + eng::GpuContext::RendererString() + "', " +
                   std::to_string(eng::GpuContext::Extensions().size()) + " extensions");
    if (ok) ZD_TEST_SUCCESS(cb);
    else ZD_TEST_FAILED(cb);
}

void OnDeviceChecks::TownLoads(Callback& cb) {
    ReportWhen(cb, [] {
        // The scene name must start with "Town", so "Town3" counts and "OldTown" does not. A
        // building must exist as well, so a listed scene without one keeps the check waiting.
        bool town = false;
        for (int i = 0; i < eng::SceneManager::SceneCount(); ++i)
            if (eng::SceneManager::GetSceneAt(i).Name().rfind("Town", 0) == 0) town = true;
        return town && eng::GameObject::FindObjectOfType<Building>() != nullptr;
    });
}

void OnDeviceChecks::ConsoleCaptures(Callback& cb) {
    Console::ConsoleDebugPage* console = Console::ConsoleDebugPage::Instance();
    if (!console || !console->Capturing()) {
        ZD_TEST_FAILED(cb);
        return;
    }
    // The count is compared right after logging, so the console has to take the line during the
    // Info call itself.
    const uint64_t before = console->CapturedCount();
    eng::Log::Info("in-game check: the console captures this line");
    if (console->CapturedCount() > before) {
        ZD_TEST_SUCCESS(cb);
        return;
    }
    if (!console->LoggingEnabled()) eng::Log::Warning("in-game check: the console's capturing is switched off");
    ZD_TEST_FAILED(cb);
}

// AudioOutputRuns and TownLoads may finish many frames later, yet are registered like the others
// because the result comes through the callback, not a return value.
ZD_UNIT_TEST(OnDeviceChecks, SavedBucketsRoundTrip, UnitTestType::EDIT_MODE, "SaveData", "Buckets round-trip", 0);
ZD_UNIT_TEST(OnDeviceChecks, AudioOutputRuns, UnitTestType::EDIT_MODE, "Audio", "The audio output runs", 0);
ZD_UNIT_TEST(OnDeviceChecks, GlesExtensionsPresent, UnitTestType::EDIT_MODE, "Graphics", "GL ES 3 with extensions", 0);
ZD_UNIT_TEST(OnDeviceChecks, TownLoads, UnitTestType::EDIT_MODE, "Levels", "A town loads", 0);
ZD_UNIT_TEST(OnDeviceChecks, ConsoleCaptures, UnitTestType::EDIT_MODE, "Debug", "The console captures the log", 0);

}  // namespace ZDDebug
