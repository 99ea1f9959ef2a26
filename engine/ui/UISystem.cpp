/*
 * Runs the UI through each frame: it turns pointer, wheel and key input into events, lays out the
 * root canvases, gathers their graphics into one mesh and hands that to the GL renderer.
 * BeforeUpdate() dispatches events, AfterLateUpdate() lays out if something changed, and
 * RenderOverlay() checks for changes again before drawing. Changed() and Settle() work as a pair:
 * Settle() stores the state a layout ended in and marks the mesh dirty, and Changed() compares
 * against it, so an unchanged UI costs neither a layout nor a mesh build. Pointer state lives in
 * m_pointers by pointer id and lasts across frames.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/anim/AnimatableProperties.h"
#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/GpuContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EngineInputSource.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/UIChanges.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDemoScene.h"
#include "engine/ui/UIGLRenderer.h"
#include "engine/ui/UIImage.h"

namespace eng {

namespace {

// ---- layout: one walk gathers the active nodes and their layout components (each component looked
// at once), then the passes run over flat lists: sizes bottom-up, placement top-down, per axis.

bool IsTransformComponent(const Component* c) {
    // The dynamic type is compared exactly, so a class derived from either of these would not
    // count as a transform here.
    const std::type_info& t = typeid(*c);
    return t == typeid(Transform) || t == typeid(RectTransform);
}

// Ranges are kept as start and count, not as pointers, because the shared vectors can reallocate
// while the walk still appends to them.
struct LayoutNode {
    GameObject* go;
    uint32_t firstElement, elementCount;        // into elements
    uint32_t firstController, controllerCount;  // into controllers: self controllers first
};

// A node's entries lie side by side in the shared lists because all its components are gathered
// before the walk descends to its children.
struct LayoutWalk {
    std::vector<LayoutNode> nodes;  // pre-order
    std::vector<ILayoutElement*> elements;
    std::vector<ILayoutController*> controllers;
    std::vector<RectTransform*> rects;  // every node with a rect transform, active or not, pre-order

    // `active` carries the state of the ancestors. An inactive node adds no layout components, but
    // the walk still goes below it to collect rect transforms.
    void Visit(GameObject* go, bool active) {
        active = active && go->ActiveSelf();
        RectTransform* rt = nullptr;
        LayoutNode node{go, static_cast<uint32_t>(elements.size()), 0,
                        static_cast<uint32_t>(controllers.size()), 0};
        // Where the next self controller goes. With components in the order group, fitter A,
        // fitter B, the group lands first, A is inserted before it and B after A, giving A, B,
        // group. Inserts never fall before this node's first controller, so the ranges of earlier
        // nodes stay valid.
        size_t selfEnd = controllers.size();
        for (const auto& c : go->Components()) {
            if (IsTransformComponent(c.get())) {
                if (!rt) rt = dynamic_cast<RectTransform*>(c.get());
                continue;
            }
            if (!active || !c->IsActiveAndEnabled()) continue;
            // Two separate tests rather than an either-or, since one component can be both a
            // layout element and a controller.
            if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) elements.push_back(e);
            if (auto* l = dynamic_cast<ILayoutController*>(c.get())) {
                // Self controllers (fitters) size the object before its group places the children.
                if (dynamic_cast<ILayoutSelfController*>(c.get())) {
                    controllers.insert(controllers.begin() + static_cast<std::ptrdiff_t>(selfEnd), l);
                    ++selfEnd;
                } else {
                    controllers.push_back(l);
                }
            }
        }
        if (rt) rects.push_back(rt);
        if (active) {
            // Counted before the recursion below; afterwards the lists would also hold the entries
            // of the children.
            node.elementCount = static_cast<uint32_t>(elements.size()) - node.firstElement;
            node.controllerCount = static_cast<uint32_t>(controllers.size()) - node.firstController;
            nodes.push_back(node);
        }
        Transform* t = go->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i) Visit(t->GetChild(i)->GetGameObject(), active);
    }
};

// Sizes the canvas first, because everything below is placed relative to it, then runs the layout
// passes, and last brings the transforms in line with the rects.
void LayoutRoot(Canvas* canvas, int w, int h) {
    GameObject* go = canvas->GetGameObject();
    auto* scaler = go->GetComponent<CanvasScaler>();
    if (scaler && scaler->Enabled())
        scaler->Handle(w, h, Screen::Dpi());
    else
        canvas->FitToScreen(w, h);
    LayoutWalk walk;
    walk.Visit(go, go->ActiveInHierarchy());
    // Without controllers the measuring passes are skipped; the rects are still synced below.
    if (!walk.controllers.empty()) {
        // The horizontal axis is finished, measuring and placing, before the vertical one starts,
        // so a height can depend on a width already set, as with wrapped text.
        for (int axis = 0; axis < 2; ++axis) {
            // Walking the pre-order list backwards reaches children before their parents: root, A,
            // A1, B is measured as B, A1, A, root. A parent can then sum up sizes that are ready.
            for (auto n = walk.nodes.rbegin(); n != walk.nodes.rend(); ++n)
                for (uint32_t i = 0; i < n->elementCount; ++i) {
                    ILayoutElement* e = walk.elements[n->firstElement + i];
                    axis == 0 ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical();
                }
            // Forward order places a parent before its children, which are then arranged inside
            // its new size.
            for (const LayoutNode& n : walk.nodes)
                for (uint32_t i = 0; i < n.controllerCount; ++i) {
                    ILayoutController* l = walk.controllers[n.firstController + i];
                    axis == 0 ? l->SetLayoutHorizontal() : l->SetLayoutVertical();
                }
        }
    }
    // Pre-order again, so a parent's transform is synced before those of its children. Inactive
    // nodes are included.
    for (RectTransform* rt : walk.rects) rt->SyncTransform();
}

// ---- drawing

struct DrawWalk {
    UIMeshBuilder& mesh;
    const GameObject* root;
    std::vector<Graphic*> graphics = {};

    // Draws a node's own graphics and then its children, so children appear on top. Alpha and clip
    // are passed by value: what a node changes reaches its descendants but not its siblings.
    void Visit(GameObject* go, float alpha, bool hasClip, Rect clip) {
        if (!go->ActiveInHierarchy()) return;
        // One look at each component (the transforms skipped by exact type, which is cheap).
        RectMask2D* mask = nullptr;
        graphics.clear();
        for (const auto& c : go->Components()) {
            Component* comp = c.get();
            if (IsTransformComponent(comp)) continue;
            if (auto* g = dynamic_cast<Graphic*>(comp)) {
                graphics.push_back(g);
            } else if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
                // With an inherited alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores
                // its parents. A disabled group changes nothing.
                if (cg->Enabled()) alpha = cg->IgnoreParentGroups() ? cg->Alpha() : alpha * cg->Alpha();
            } else if (auto* m = dynamic_cast<RectMask2D*>(comp)) {
                if (m->Enabled()) mask = m;
            } else if (go != root) {
                // A nested canvas that draws separately has its own entry in DrawOrder(), so its
                // subtree is left out here or it would be drawn twice. The root is exempt, since
                // the walk would otherwise stop at its own canvas.
                if (auto* cv = dynamic_cast<Canvas*>(comp); cv && cv->Enabled() && cv->DrawsSeparately())
                    return;
            }
        }
        if (alpha <= 0.0f) return;
        if (mask) {
            Rect m = mask->ScreenClipRect();
            if (hasClip) {
                // Nested masks intersect: an inherited x range of 0 to 100 and a mask of 80 to 150
                // leave 80 to 100. A mask of 120 to 150 gives 120 to 100, a width of -20, which
                // becomes 0 and ends the walk for this subtree.
                m = Rect::MinMax(std::max(m.XMin(), clip.XMin()), std::max(m.YMin(), clip.YMin()),
                                 std::min(m.XMax(), clip.XMax()), std::min(m.YMax(), clip.YMax()));
                if (m.width < 0) m.width = 0;
                if (m.height < 0) m.height = 0;
            }
            clip = m;
            hasClip = true;
            if (clip.width <= 0 || clip.height <= 0) return;
        }
        // Set anew for each node, because the builder may still hold the clip of a sibling's
        // subtree.
        if (hasClip)
            mesh.SetClip(clip);
        else
            mesh.ClearClip();
        const Matrix4x4* matrix = nullptr;
        // The list moves to a local while drawing and goes back before the recursion, where each
        // child clears and refills the shared one.
        std::vector<Graphic*> mine;
        mine.swap(graphics);
        for (Graphic* g : mine) {
            if (!g->IsActiveAndEnabled()) continue;
            if (!matrix) matrix = &go->GetTransform()->LocalToWorldMatrix();
            UIDrawContext ctx;
            ctx.alpha = alpha;
            ctx.localToWorld = matrix;
            // Length of the transformed unit x axis on screen, which a turn about z does not
            // alter: a scale of 2 turned by 90 degrees has terms of size 0 and 2, so the result is
            // 2.
            ctx.pixelScale = std::sqrt((*matrix)(0, 0) * (*matrix)(0, 0) + (*matrix)(1, 0) * (*matrix)(1, 0));
            g->PopulateMesh(mesh, ctx);
        }
        mine.clear();
        mine.swap(graphics);  // keep the capacity for the next node
        Transform* t = go->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i)
            Visit(t->GetChild(i)->GetGameObject(), alpha, hasClip, clip);
    }
};

}  // namespace

namespace {

// The UI properties animation clips may drive, by the names clips use.
void RegisterAnimatableProperties() {
    using AP = AnimatableProperties;
    // Each entry pairs a getter that fills a float array with a setter that reads it back. The
    // letters in the second argument give the array order, here x at 0 and y at 1.
    AP::Register<RectTransform>(
        "RectTransform.anchoredPosition", "xy",
        [](const RectTransform& r, float* o) {
            o[0] = r.AnchoredPosition().x, o[1] = r.AnchoredPosition().y;
        },
        [](RectTransform& r, const float* i) {
            r.SetAnchoredPosition({i[0], i[1]});
        });
    AP::Register<RectTransform>(
        "RectTransform.sizeDelta", "xy",
        [](const RectTransform& r, float* o) { o[0] = r.SizeDelta().x, o[1] = r.SizeDelta().y; },
        [](RectTransform& r, const float* i) {
            r.SetSizeDelta({i[0], i[1]});
        });
    AP::Register<RectTransform>(
        "RectTransform.anchorMin", "xy",
        [](const RectTransform& r, float* o) { o[0] = r.AnchorMin().x, o[1] = r.AnchorMin().y; },
        [](RectTransform& r, const float* i) {
            r.SetAnchorMin({i[0], i[1]});
        });
    AP::Register<RectTransform>(
        "RectTransform.anchorMax", "xy",
        [](const RectTransform& r, float* o) { o[0] = r.AnchorMax().x, o[1] = r.AnchorMax().y; },
        [](RectTransform& r, const float* i) {
            r.SetAnchorMax({i[0], i[1]});
        });
    AP::Register<RectTransform>(
        "RectTransform.pivot", "xy",
        [](const RectTransform& r, float* o) { o[0] = r.Pivot().x, o[1] = r.Pivot().y; },
        [](RectTransform& r, const float* i) {
            r.SetPivot({i[0], i[1]});
        });
    // Registered on the base class Graphic, with four floats in the order r, g, b, a.
    AP::Register<Graphic>(
        "Graphic.color", "rgba",
        [](const Graphic& g, float* o) {
            Color c = g.GetColor();
            o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        },
        [](Graphic& g, const float* i) {
            g.SetColor({i[0], i[1], i[2], i[3]});
        });
    AP::Register<CanvasGroup>(
        "CanvasGroup.alpha", "", [](const CanvasGroup& g, float* o) { o[0] = g.Alpha(); },
        [](CanvasGroup& g, const float* i) { g.SetAlpha(i[0]); });
    // The key says Image although the class is UIImage; clips refer to the key, so it has to stay
    // as it is when the class is renamed.
    AP::Register<UIImage>(
        "Image.fillAmount", "", [](const UIImage& g, float* o) { o[0] = g.FillAmount(); },
        [](UIImage& g, const float* i) { g.SetFillAmount(i[0]); });
}

}  // namespace

// The engine's source is created up front so that InputSource() has something to fall back on
// while no other source is set.
UISystem::UISystem() : m_engineInput(std::make_unique<EngineInputSource>()) {
    UIDemoScene::Register();
    RegisterAnimatableProperties();
}
// Defined here, where EngineInputSource and UIGLRenderer are complete types, which std::unique_ptr
// needs to delete them.
UISystem::~UISystem() = default;

UIInputSource* UISystem::InputSource() const {
    return m_source ? m_source : m_engineInput.get();
}

// Calling this also switches the UI over: from then on InputSource() returns the injected source
// in place of the engine's, until m_source is changed.
ManualUIInput& UISystem::InjectedInput() {
    m_source = &m_injected;
    return m_injected;
}

void UISystem::BeforeUpdate() {
    // The flag is set whether or not a render system turns up, so the lookup happens once and is
    // not repeated each frame.
    if (!m_lookedForRenderer) {
        // The render system draws overlays after the 3D pass; headless runs have none that renders.
        m_lookedForRenderer = true;
        if (Engine* e = Engine::Current())
            if ((m_renderSystem = e->GetSystem<RenderSystem>())) m_renderSystem->RegisterOverlay(this);
    }
    ProcessEvents();
}

// The overlay is unregistered first, so the render system no longer holds this object when the
// renderer goes. GL objects can only be released with a current context; without one the renderer
// is just deleted.
void UISystem::Shutdown() {
    if (m_renderSystem) m_renderSystem->UnregisterOverlay(this);
    m_renderSystem = nullptr;
    if (m_gl && GpuContext::IsCurrent()) m_gl->Release();
    m_gl.reset();
    m_pointers.clear();
    m_selected = nullptr;
}

// Root canvases are copied to a list first, so the loop over Canvas::All() is over before any
// layout code runs.
void UISystem::LayoutCanvases(int w, int h) {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::All())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) roots.push_back(c);
    for (Canvas* c : roots) LayoutRoot(c, w, h);
}

// Lays out without asking Changed(). Settling afterwards keeps the next AfterLateUpdate() from
// repeating the work for the same state.
void UISystem::UpdateLayout() {
    LayoutCanvases(Screen::Width(), Screen::Height());
    Settle(Screen::Width(), Screen::Height());
}

// Asking uses up the answer: the list of moved transforms is drained here, so a caller that gets
// true has to lay out and call Settle(), or those moves are lost to later checks.
bool UISystem::Changed(int w, int h) {
    Transform::DrainChanged(UIChanges::WATCH_CHANNEL, m_moved);
    bool moved = false;
    // Transforms destroyed since they were recorded give null and do not count as moved.
    for (const Ref<Transform>& t : m_moved) moved = moved || t.Get() != nullptr;
    // Evaluated every frame: it also drops animations that ended.
    const bool animating = UIChanges::AnyAnimating();
    return moved || animating || UIChanges::Revision() != m_seenRevision ||
           RectTransform::LayoutVersion() != m_seenLayoutVersion || w != m_seenWidth || h != m_seenHeight;
}

void UISystem::Settle(int w, int h) {
    // What the layout itself changed (rects, transforms it synced) is part of the settled state.
    Transform::DrainChanged(UIChanges::WATCH_CHANNEL, m_moved);
    // Read after the layout: if laying out raises the revision from 7 to 9, 9 is stored. Keeping 7
    // would make the next Changed() report the layout's own work.
    m_seenRevision = UIChanges::Revision();
    m_seenLayoutVersion = RectTransform::LayoutVersion();
    m_seenWidth = w;
    m_seenHeight = h;
    m_meshDirty = true;
    ++m_layouts;
}

// Once nothing differs from the settled state, the canvases keep their layout and the mesh stays
// as built.
void UISystem::AfterLateUpdate() {
    const int w = Screen::Width(), h = Screen::Height();
    if (!Changed(w, h)) return;
    LayoutCanvases(w, h);
    Settle(w, h);
}

std::vector<Canvas*> UISystem::DrawOrder() const {
    std::vector<Canvas*> order;
    DrawOrder(order);
    return order;
}

// Lowest sorting order first, so higher canvases are drawn over lower ones; equal ones keep their
// order from Canvas::All(). The vector is the caller's, so its capacity can be reused from call to
// call.
void UISystem::DrawOrder(std::vector<Canvas*>& order) const {
    order.clear();
    for (Canvas* c : Canvas::All())
        if (c->IsActiveAndEnabled() && c->DrawsSeparately()) order.push_back(c);
    // Insertion sort: stable, and no buffer of its own (a handful of canvases).
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && order[j]->SortingOrder() < order[j - 1]->SortingOrder(); --j)
            std::swap(order[j], order[j - 1]);
}

size_t UISystem::BuildMesh(UIMeshBuilder& mesh) const {
    mesh.Clear();
    DrawOrder(m_meshOrder);
    for (Canvas* c : m_meshOrder) {
        GameObject* go = c->GetGameObject();
        DrawWalk walk{mesh, go};
        // The starting alpha comes from the parent because Visit() applies the canvas object's own
        // group; counting that twice would turn 0.5 into 0.25. The walk starts without a clip, so
        // masks above a nested canvas do not cut it.
        walk.Visit(go,
                   CanvasGroup::GroupAlpha(go->GetTransform()->Parent()
                                               ? go->GetTransform()->Parent()->GetGameObject()
                                               : nullptr),
                   false, Rect());
    }
    mesh.ClearClip();
    return mesh.Batches().size();
}

void UISystem::RenderOverlay(int widthPx, int heightPx) {
    // Catches changes made since AfterLateUpdate() and an overlay size that differs from the one
    // last laid out.
    if (Changed(widthPx, heightPx)) {
        LayoutCanvases(widthPx, heightPx);
        Settle(widthPx, heightPx);
    }
    // Glyphs dropped or moved (the atlas was cleared or grew): the texts' corners must be made again.
    const GlyphAtlas& glyphs = GlyphAtlas::Shared();
    if (glyphs.Generation() != m_seenAtlasGeneration || glyphs.Width() != m_seenAtlasWidth ||
        glyphs.Height() != m_seenAtlasHeight)
        m_meshDirty = true;
    const bool rebuild = m_meshDirty;
    if (rebuild) {
        BuildMesh(m_mesh);
        m_meshDirty = false;
        ++m_builds;
        // Glyphs first drawn by this build are in the atlas now: its state is part of the mesh.
        const GlyphAtlas& atlas = GlyphAtlas::Shared();
        m_seenAtlasGeneration = atlas.Generation();
        m_seenAtlasWidth = atlas.Width();
        m_seenAtlasHeight = atlas.Height();
    }
    // Glyphs first drawn this frame were added while building; the renderer uploads the atlas once.
    if (!m_gl) m_gl = std::make_unique<UIGLRenderer>();
    // The renderer is made at the first draw, not in the constructor, so a run that never draws
    // creates none. The last argument says whether the mesh was built anew for this call.
    m_gl->Draw(m_mesh, widthPx, heightPx, rebuild);
    m_lastDrawCalls = m_gl->LastDrawCalls();
}

// ---- events

RaycastResult UISystem::Raycast(Vector2 screenPoint) const {
    std::vector<Canvas*>& order = m_raycastOrder;
    DrawOrder(order);
    // Reverse draw order, so the canvas drawn on top is asked first and its hit hides those below.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* raycaster = (*it)->GetComponent<GraphicRaycaster>();
        // A canvas without an active raycaster lets the pointer through to the canvases under it.
        if (!raycaster || !raycaster->IsActiveAndEnabled()) continue;
        RaycastResult r = raycaster->Raycast(screenPoint);
        if (r.IsValid()) return r;
    }
    return {};
}

int UISystem::PixelDragThreshold() const {
    EventSystem* es = EventSystem::Current();
    return es ? es->PixelDragThreshold() : 10;
}

// Answers from the last processed frame without a new raycast. An unknown pointer id, or a hovered
// object destroyed since, gives false.
bool UISystem::IsPointerOverGameObject(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return false;
    return it->second.enter.Get() != nullptr;
}

void UISystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = m_selected.Get();
    if (old == go) return;
    // Stored before OnDeselect runs, so that handler may select again. If A gives way to B and A's
    // handler selects C, the inner call deselects B and selects C; back here the selection is no
    // longer B, so B gets no OnSelect.
    m_selected = go;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // A deselect handler may have selected something else already.
    if (go && m_selected.Get() == go)
        ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

// Copies the tracked references into the plain pointers of the event data. It has to run again
// after handlers have been called, since they may destroy objects, and those then read as null. It
// also clears `used` for the next event.
void UISystem::Resolve(PointerState& s) const {
    s.data.pointerEnter = s.enter.Get();
    s.data.pointerPress = s.press.Get();
    s.data.rawPointerPress = s.rawPress.Get();
    s.data.pointerDrag = s.drag.Get();
    s.data.used = false;
}

// Moving from Panel/Row/A to Panel/Row/B exits A and enters B only; Row and Panel are common to
// both and get no event. A null target exits the whole branch up to the root.
void UISystem::HandleEnterExit(PointerState& s, GameObject* target) {
    GameObject* old = s.enter.Get();
    if (old == target) return;
    // Exit the old branch up to the common ancestor, then enter the new branch below it.
    Transform* common = nullptr;
    if (old && target)
        for (Transform* a = old->GetTransform(); a && !common; a = a->Parent())
            if (target->GetTransform() == a || target->GetTransform()->IsChildOf(a)) common = a;
    for (Transform* t = old ? old->GetTransform() : nullptr; t && t != common; t = t->Parent()) {
        Resolve(s);
        ExecuteEvents::Execute<IPointerExitHandler>(t->GetGameObject(),
                                                    [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
    }
    s.enter = target;
    std::vector<GameObject*> entered;
    // Collected from the target upwards and then run backwards, so outer objects are entered
    // before inner ones.
    for (Transform* t = target ? target->GetTransform() : nullptr; t && t != common; t = t->Parent())
        entered.push_back(t->GetGameObject());
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        Resolve(s);
        ExecuteEvents::Execute<IPointerEnterHandler>(
            *it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
    }
}

// Works through one pointer's frame in a fixed order: position and raycast, press, drag, release,
// hover. One pointer may be pressed and released in the same frame, and then both blocks run.
void UISystem::ProcessPointer(const UIPointer& p, PointerState& s) {
    PointerEventData& d = s.data;
    // A pointer's first frame gets no movement: first seen at (300, 200) its delta is zero, not a
    // jump from the origin, and moving on to (310, 200) gives (10, 0).
    if (!s.seen) d.position = p.position;
    s.seen = true;
    d.pointerId = p.id;
    d.delta = p.position - d.position;
    d.position = p.position;
    d.scrollDelta = {};
    d.pointerCurrentRaycast = Raycast(p.position);
    GameObject* current = d.pointerCurrentRaycast.gameObject;

    if (p.pressed) {
        Resolve(s);
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        // Reset on each press, ahead of OnInitializePotentialDrag, where a handler can turn it off
        // to let the drag begin without any distance.
        d.useDragThreshold = true;
        d.pressPosition = p.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        // Entering comes before the press, so a touch that appears already pressed still sends
        // enter ahead of down.
        HandleEnterExit(s, current);
        // Pressing anything that cannot be selected clears the selection.
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != m_selected.Get())
            SetSelectedGameObject(nullptr);
        Resolve(s);
        GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            current, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        // If nothing takes the down event, the click handler counts as pressed, so a control that
        // only handles clicks still gets its click on release.
        if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        float now = Time::UnscaledTime();
        // Counts repeated presses on the same object, timed from press to press: presses at 1.0,
        // 1.2 and 1.6 seconds count 1, 2 and 1. Unscaled time keeps this independent of the game's
        // time scale.
        if (pressed && pressed == s.lastPress.Get() && now - d.clickTime < 0.3f)
            ++d.clickCount;
        else
            d.clickCount = 1;
        d.clickTime = now;
        s.press = pressed;
        s.lastPress = pressed;
        s.rawPress = current;
        // Looked up apart from the pressed object, so the two can differ, as with a button inside
        // a scrolling list.
        s.drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        Resolve(s);
        if (GameObject* drag = s.drag.Get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }

    // Skipped in the frame of the press, so a drag begins in the next frame at the earliest. The
    // release frame is included, so the last movement still reaches the drag.
    if ((p.held || p.released) && !p.pressed) {
        Resolve(s);
        if (GameObject* drag = s.drag.Get()) {
            float threshold = static_cast<float>(PixelDragThreshold());
            // Squares are compared to avoid a root: with a threshold of 10, a move of (6, 8) gives
            // 100 against 100 and starts the drag.
            if (!d.dragging && (!d.useDragThreshold ||
                                (p.position - d.pressPosition).SqrMagnitude() >= threshold * threshold)) {
                ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                          [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                d.dragging = true;
                // A drag taken by something else than the pressed control cancels its press.
                GameObject* press = s.press.Get();
                // Dragging a list by one of its buttons sends the button its up event now and
                // rules out a click. Clearing the press keeps the release from sending a second
                // up.
                if (press && press != drag) {
                    Resolve(s);
                    ExecuteEvents::Execute<IPointerUpHandler>(
                        press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    s.press = nullptr;
                    s.rawPress = nullptr;
                }
            }
            // Resolved and checked again because the handlers just run may have destroyed the
            // dragged object. The first OnDrag follows in the same frame as OnBeginDrag.
            Resolve(s);
            if (d.dragging && s.drag.Get())
                ExecuteEvents::Execute<IDragHandler>(s.drag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
        }
    }

    if (p.released) {
        Resolve(s);
        GameObject* press = s.press.Get();
        if (press)
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // A click needs press and release to lead to the same handler: pressing a button's label
        // and releasing on its icon clicks the button, releasing outside it does not.
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        Resolve(s);
        if (press && press == clickHandler && d.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(
                press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        if (GameObject* drag = s.drag.Get(); drag && d.dragging) {
            Resolve(s);
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        }
        // The press ends here, but lastPress and clickTime stay, since the next press needs them
        // for its click count.
        d.eligibleForClick = false;
        d.dragging = false;
        s.press = nullptr;
        s.rawPress = nullptr;
        s.drag = nullptr;
    }

    // The mouse hovers; a touch is only over something while it is down.
    HandleEnterExit(s, (p.isMouse || p.held) && !(!p.isMouse && p.released) ? current : nullptr);
}

void UISystem::ProcessKeys() {
    GameObject* selected = m_selected.Get();
    // An object deactivated while selected loses the selection before any key can reach it.
    if (selected && !selected->ActiveInHierarchy()) {
        SetSelectedGameObject(nullptr);
        selected = nullptr;
    }
    if (!selected) return;
    bool handled = ExecuteEvents::Execute<IUpdateSelectedHandler>(
        selected, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
    // A selected object that handles the update event, such as a text field, deals with the keys
    // itself, so Enter does not also submit.
    if (handled) return;
    std::vector<UIKey> keys;
    InputSource()->GetKeysDown(keys);
    if (std::find(keys.begin(), keys.end(), UIKey::Enter) != keys.end() && m_selected.Get())
        ExecuteEvents::Execute<ISubmitHandler>(m_selected.Get(), [](ISubmitHandler& h) { h.OnSubmit(); });
}

// The order matters: pointers come first because they can change the selection the keys go to, and
// the input is cleared only after everything has read it.
void UISystem::ProcessEvents() {
    UIInputSource* source = InputSource();
    std::vector<UIPointer>& pointers = m_pointerScratch;
    pointers.clear();
    source->GetPointers(pointers);
    std::vector<int>& present = m_presentScratch;
    present.clear();
    for (const UIPointer& p : pointers) {
        present.push_back(p.id);
        // Indexing creates a fresh state the first time an id appears.
        ProcessPointer(p, m_pointers[p.id]);
    }
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (std::find(present.begin(), present.end(), it->first) == present.end()) {
            // A pointer that is gone leaves what it was over (the mouse gives way to a finger).
            HandleEnterExit(it->second, nullptr);
            // With the state erased, a pointer that comes back under the same id starts anew, with
            // no delta and no click count carried over.
            it = m_pointers.erase(it);
        } else {
            ++it;
        }
    }
    Vector2 scroll = source->ScrollDelta();
    if (scroll != Vector2()) {
        // The wheel belongs to the mouse pointer, id -1, and goes to what its raycast hit this
        // frame. If no mouse pointer is present, the scroll is dropped.
        auto it = m_pointers.find(-1);
        if (it != m_pointers.end()) {
            PointerState& s = it->second;
            Resolve(s);
            s.data.scrollDelta = scroll;
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(s.data.pointerCurrentRaycast.gameObject,
                                                            [&](IScrollHandler& h) { h.OnScroll(s.data); });
        }
    }
    ProcessKeys();
    // Injected presses, text and keys last for one pass; left in place they would be dispatched
    // again in the next frame.
    if (source == &m_injected) m_injected.EndFrame();
}

}  // namespace eng
