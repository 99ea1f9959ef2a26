/*
 * Gives render tests an engine that draws without a window, builders for shapes and cameras, and a
 * way to list what a camera frame draws. Pixel tests create an OffscreenEngine, check it with
 * ZD_REQUIRE_OFFSCREEN, build a scene and read the image from Capture. Tests of culling and
 * resting renderers can pass a CameraFrame to DrawnPositions and need no GL.
 */
#pragma once
// Helpers for render tests: an engine that draws offscreen, scene builders and pixel checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderChunks.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "harness/TestEngine.h"

namespace zdtest {

/// An engine with the standard systems that renders through SDL's offscreen driver.
class OffscreenEngine {
public:
    OffscreenEngine() : m_dataDir(MakeTempDir()) {
        eng::EngineConfig config;
        config.headless = false;
        config.offscreen = true;
        config.dataDir = m_dataDir;
        m_engine = std::make_unique<eng::Engine>(config);
        m_render = m_engine->GetSystem<eng::RenderSystem>();
    }
    ~OffscreenEngine() {
        // The engine goes first, so that nothing of it still uses the data directory when that is
        // deleted. The error code overload keeps a failed delete from throwing out of the
        // destructor.
        m_engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }
    bool Ready() const { return m_render && m_render->IsRendering(); }
    std::string Why() const { return m_render ? m_render->StartError() : "no render system"; }
    eng::RenderSystem& Render() { return *m_render; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) m_engine->Frame(1.0f / 60.0f);
    }
    /// Renders one more frame and returns its pixels.
    eng::Image Capture() {
        eng::Image img;
        // The callback writes to a local through a reference, so it has to run within the Step
        // below. If it does not run, the returned image is still the default one.
        m_render->RequestCapture([&](const eng::Image& i) { img = i; });
        Step();
        return img;
    }

private:
    std::string m_dataDir;
    std::unique_ptr<eng::Engine> m_engine;
    // Owned by the engine, so it is valid only as long as m_engine is.
    eng::RenderSystem* m_render = nullptr;
};

/// Where the frame draws something: the per-frame items and every instance of the resting groups.
inline std::vector<eng::Vector3> DrawnPositions(const eng::CameraFrame& f, bool casters = false) {
    // Transparent items are not looked at; a test for those reads the frame's own list.
    std::vector<eng::Vector3> out;
    for (const eng::DrawItem& it : casters ? f.casters : f.opaque) out.push_back(it.model.GetPosition());
    for (const eng::ChunkGroup* g : casters ? f.restingCasters : f.resting)
        for (size_t k = 0; k < g->MemberCount(); ++k) out.push_back(g->MemberPose(k).GetPosition());
    return out;
}

// ASSERT_TRUE returns from the calling function, so this belongs directly in a test body or
// another function returning void.
#define ZD_REQUIRE_OFFSCREEN(e) ASSERT_TRUE((e).Ready()) << "offscreen GL is needed here: " << (e).Why()

inline eng::GameObject* MakeShape(eng::PrimitiveType type, eng::Material* mat, eng::Vector3 pos,
                                  eng::Vector3 scale = {1, 1, 1}) {
    eng::GameObject* go = eng::GameObject::Create("shape");
    go->GetTransform()->SetPosition(pos);
    go->GetTransform()->SetLocalScale(scale);
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::Primitives::SharedMesh(type));
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
    return go;
}

inline eng::Camera* MakeCamera(eng::Vector3 pos, eng::Vector3 lookAt) {
    eng::GameObject* go = eng::GameObject::Create("camera");
    go->SetTag("MainCamera");
    go->GetTransform()->SetPosition(pos);
    go->GetTransform()->LookAt(lookAt);
    return go->AddComponent<eng::Camera>();
}

}  // namespace zdtest
