#pragma once
// A headless engine with the debug menu built and its pages set up, for the tooling's tests.
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "game/debug/DebugMenu.h"
#include "harness/TestEngine.h"

namespace zdtest {

struct DebugMenuFixture {
    DebugMenuFixture() {
        eng::Log::SetEchoToStderr(false);
        engine = std::make_unique<TestEngine>(1.0f / 60.0f);
        menu = ZDDebug::DebugMenu::DebugMenuCreatorTool::CreateDebugMenu();
        engine->Step(4);  // the pages come on the first frame, the home buttons two frames later
    }
    ~DebugMenuFixture() {
        engine.reset();
        eng::Log::SetEchoToStderr(true);
    }
    /// Presses the active button at that path of names, as a tap does.
    bool Tap(const std::string& path) {
        eng::GameObject* go = Find(path);
        auto* b = go ? go->GetComponent<eng::Button>() : nullptr;
        if (!b) return false;
        b->Press();
        return true;
    }
    static eng::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (eng::GameObject* go : eng::GameObject::All()) {
            if (!go->ActiveInHierarchy() || go->IsDestroyPending() || go->Name() != head) continue;
            if (slash == std::string::npos) return go;
            if (eng::Transform* t = go->GetTransform()->Find(path.substr(slash + 1))) return t->GetGameObject();
        }
        return nullptr;
    }
    std::unique_ptr<TestEngine> engine;
    ZDDebug::DebugMenu::ZandroDebugMenu* menu = nullptr;
};

}  // namespace zdtest
