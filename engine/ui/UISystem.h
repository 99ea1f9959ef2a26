#pragma once
// The UI as an engine system: routes pointer and keyboard events to UI components before Update,
// settles layouts after LateUpdate, and draws every canvas by sorting order as one overlay after the
// 3D pass. Headless runs do all but the drawing.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/render/OverlayRenderer.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIInputSource.h"
#include "engine/ui/UIMeshBuilder.h"

namespace eng {

class Canvas;
class GameObject;
class RenderSystem;
class UIGLRenderer;

class UISystem final : public EngineSystem, public OverlayRenderer {
public:
    UISystem();
    ~UISystem() override;
    const char* SystemName() const override { return "UI"; }

    /// Where pointers and keys come from: the engine's Input unless set (not owned; null goes back).
    void SetInputSource(UIInputSource* source) { m_source = source; }
    UIInputSource* InputSource() const;
    /// Input driven by calls (UI tests, tools). Asking for it makes it the source until another is
    /// set; it is cleared after each frame's events.
    ManualUIInput& InjectedInput();

    GameObject* SelectedGameObject() const { return m_selected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    bool IsPointerOverGameObject(int pointerId) const;
    /// The top-most raycast target under a screen point over all canvases.
    RaycastResult Raycast(Vector2 screenPoint) const;
    int PixelDragThreshold() const;

    /// Fits root canvases to the screen and settles layout groups, fitters and rect transforms.
    void UpdateLayout();
    /// Routes this frame's input (normally before Update).
    void ProcessEvents();
    /// Fills `mesh` with every canvas in drawing order; returns the number of draw batches.
    size_t BuildMesh(UIMeshBuilder& mesh) const;
    /// Canvases drawn on their own, in drawing order (transient).
    std::vector<Canvas*> DrawOrder() const;
    /// The same into `out` (cleared first; its capacity is reused).
    void DrawOrder(std::vector<Canvas*>& out) const;
    /// Draw calls of the last rendered frame.
    int LastDrawCalls() const { return m_lastDrawCalls; }
    /// Layouts and mesh builds run since start: frames in which nothing in any canvas changed run
    /// neither (the last mesh is drawn again).
    int64_t LayoutCount() const { return m_layouts; }
    int64_t MeshBuildCount() const { return m_builds; }

    /// The same as UpdateLayout, for code that runs without an engine.
    static void LayoutCanvases(int widthPx, int heightPx);

    void BeforeUpdate() override;
    /// Lays out again only when something a layout depends on changed since the last one.
    void AfterLateUpdate() override;
    void Shutdown() override;
    void RenderOverlay(int widthPx, int heightPx) override;
    int OverlayOrder() const override { return 0; }

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> enter, press, rawPress, drag, lastPress;
        bool seen = false;
    };
    void ProcessPointer(const UIPointer& p, PointerState& s);
    void Resolve(PointerState& s) const;
    void HandleEnterExit(PointerState& s, GameObject* target);
    void ProcessKeys();
    /// Whether anything that layout or drawing depends on changed since Settle.
    bool Changed(int widthPx, int heightPx);
    /// Takes the state after a layout as the one later frames compare with.
    void Settle(int widthPx, int heightPx);

    UIInputSource* m_source = nullptr;
    ManualUIInput m_injected;
    std::unique_ptr<UIInputSource> m_engineInput;
    std::unordered_map<int, PointerState> m_pointers;
    Ref<GameObject> m_selected;
    UIMeshBuilder m_mesh;
    std::unique_ptr<UIGLRenderer> m_gl;
    RenderSystem* m_renderSystem = nullptr;  ///< where this overlay is registered
    bool m_lookedForRenderer = false;
    int m_lastDrawCalls = 0;
    std::vector<Ref<Transform>> m_moved;
    uint64_t m_seenRevision = 0, m_seenLayoutVersion = 0;
    uint32_t m_seenAtlasGeneration = 0;
    int m_seenAtlasWidth = 0, m_seenAtlasHeight = 0;
    int m_seenWidth = -1, m_seenHeight = -1;
    bool m_meshDirty = true;
    int64_t m_layouts = 0, m_builds = 0;
    // Scratch lists of the per-frame passes, kept so that a frame allocates nothing.
    mutable std::vector<Canvas*> m_raycastOrder, m_meshOrder;
    std::vector<UIPointer> m_pointerScratch;
    std::vector<int> m_presentScratch;
};

}  // namespace eng
