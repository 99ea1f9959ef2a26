/*
 * Builds the tester's tooling as live objects in one pass, then describes its state as JSON on
 * demand. Install makes the log collector first, then the overlay, then the menu, and finally
 * registers a report provider that calls ReportJson. ReportJson looks the menu, overlay and
 * console up afresh on each call and keeps nothing between calls. A missing menu or overlay reads
 * as false or zero, while details that need a live object are left out.
 */
#include "game/debug/DebugTooling.h"

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/RunReport.h"
#include "game/core/savedata/JsonValue.h"
#include "game/debug/ConsoleDebugPage.h"
#include "game/debug/DebugBehaviour.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/DebugPages.h"
#include "game/debug/Performance.h"
#include "game/debug/UnitTestRunner.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"

namespace ZDDebug {

using ZDCore::SaveData::JsonValue;

// The flag is set before anything is built, so even a call made during the build returns at once
// and no second overlay or menu appears.
void DebugTooling::Install() {
    if (s_installed) return;
    s_installed = true;
    // What is logged before the console is up waits in the collector.
    eng::GameObject* collector = eng::GameObject::Create("LogsCollector");
    eng::Object::DontDestroyOnLoad(collector);
    collector->AddComponent<Console::LogsCollector>()->Activate();

    Performance::InGameFPS* overlay = Performance::FPSUICreatorTool::CreateFPSCanvas();
    overlay->GetGameObject()->AddComponent<Performance::PerformanceDataCollector>();
    overlay->OnToggleInGameFPS(true);

    DebugMenu::ZandroDebugMenu* menu = DebugMenu::DebugMenuCreatorTool::CreateDebugMenu();
    // Both creators sit on the menu's own object and add their pages from Start, so the page list
    // can still be short when Install returns.
    menu->GetGameObject()->AddComponent<DebugMenu::ProjectDebugPageCreator>();
    menu->GetGameObject()->AddComponent<DebugMenu::CameraDebugPageCreator>();

    // The tester's "Unlock All Skins": every skin and every wardrobe item owned, what is worn kept.
    DebugMenu::ProjectPageActions::Register(DebugMenu::ProjectDebugPage::UNLOCK_ALL_SKINS, [] {
        // The managers are looked up when the action runs, not when it is registered, so Install
        // does not need them to exist yet.
        ZDGameplay::CosmeticManager::Instance()->UnlockAll();
        ZDGameplay::ObjectCustomisationManager::Instance()->UnlockAll();
    });

    // The lambda defers ReportJson until the provider runs, so the report holds the state at that
    // moment, not at install time.
    eng::RunReport::AddProvider([] { eng::RunReport::SetJson("debug_tooling", ReportJson()); });
    eng::Log::Info("debug tooling installed: tap the button in the top-left corner (or press `) for the menu");
}

std::string DebugTooling::ReportJson() {
    JsonValue r = JsonValue::MakeDictionary();
    r.Set("debug_objects", JsonValue(static_cast<int32_t>(DebugBehaviour::Alive())));
    const DebugMenu::ZandroDebugMenu* menu = DebugMenu::ZandroDebugMenu::Instance();
    r.Set("menu_ready", JsonValue(menu && menu->Ready()));
    r.Set("menu_open", JsonValue(menu && menu->IsOpen()));
    // The index is checked at both ends before use. With 3 pages, 0 to 2 give a title; -1 or 3
    // leaves "page" out.
    if (menu && menu->CurrentPage() >= 0 && menu->CurrentPage() < static_cast<int>(menu->Pages().size()))
        r.Set("page", JsonValue(menu->Pages()[static_cast<size_t>(menu->CurrentPage())]->Title()));
    r.Set("pages", JsonValue(static_cast<int32_t>(menu ? menu->Pages().size() : 0)));
    const Performance::InGameFPS* overlay = eng::GameObject::FindObjectOfType<Performance::InGameFPS>(true);
    r.Set("overlay_shown", JsonValue(overlay && overlay->Shown()));
    if (overlay && overlay->FpsText()) r.Set("overlay_text", JsonValue(overlay->FpsText()->GetText()));
    if (const Console::ConsoleDebugPage* c = Console::ConsoleDebugPage::Instance()) {
        JsonValue console = JsonValue::MakeDictionary();
        console.Set("capturing", JsonValue(c->Capturing()));
        console.Set("captured", JsonValue(static_cast<int64_t>(c->CapturedCount())));
        console.Set("kept", JsonValue(static_cast<int32_t>(c->AllLogs().size())));
        console.Set("shown", JsonValue(static_cast<int32_t>(c->GetLogsCount())));
        // Exceptions count as errors here: 2 errors and 3 exceptions give 5.
        console.Set("errors", JsonValue(static_cast<int32_t>(c->Count(Console::LogType::Error) +
                                                             c->Count(Console::LogType::Exception))));
        console.Set("show_logs", JsonValue(c->ShowsType(Console::LogType::Log)));
        console.Set("show_warnings", JsonValue(c->ShowsType(Console::LogType::Warning)));
        console.Set("show_errors", JsonValue(c->ShowsType(Console::LogType::Error)));
        r.Set("console", std::move(console));
    }
    // These figures come from the runner's static calls, so this section is written even when
    // there is no menu or console.
    JsonValue tests = JsonValue::MakeDictionary();
    tests.Set("running", JsonValue(InGameTestRunner::Running()));
    tests.Set("passed", JsonValue(static_cast<int32_t>(InGameTestRunner::Passed())));
    tests.Set("total", JsonValue(static_cast<int32_t>(InGameTestRunner::Total())));
    r.Set("in_game_tests", std::move(tests));
    return r.Serialize();
}

}  // namespace ZDDebug
