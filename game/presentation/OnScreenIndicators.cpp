/*
 * Tracks targets added through the static calls, which act on the current instance, and places an
 * arrow for each. m_targets and m_targetDatas are parallel lists: index i in both is one target,
 * so an add or erase must touch both. While showing, LateUpdate drops destroyed targets and hands
 * the rest in turn to Place, which projects the target through the main camera, runs its callbacks
 * and moves its arrow. Place records spots in m_placedThisFrame, so a target added earlier keeps
 * its spot and a later one gives way.
 */
#include "game/presentation/OnScreenIndicators.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Screen.h"
#include "engine/base/Vector2.h"
#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace ZDCore::UI {
namespace {

// In front of the camera and inside the view. A point behind the camera can project inside the
// view too; it is not on screen.
bool OnScreen(eng::Vector3 viewport) {
    return viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f &&
           viewport.y <= 1.0f;
}

// Lands exactly on `to` once it is within maxStep, so the glide cannot overshoot and swing back.
// From (0, 0) to (30, 40) is 50 long; a step of 11 scales that by 0.22 and gives (6.6, 8.8).
eng::Vector2 MoveTowards(eng::Vector2 from, eng::Vector2 to, float maxStep) {
    eng::Vector2 d = to - from;
    float m = d.Magnitude();
    if (m <= maxStep || m == 0.0f) return to;
    return from + d * (maxStep / m);
}

}  // namespace

void OnScreenIndicators::Awake() {
    const float w = static_cast<float>(eng::Screen::Width()), h = static_cast<float>(eng::Screen::Height());
    // The step grows with the screen's diagonal: 1920 by 1080 gives about 2203, times 0.005 is
    // about 11 per LateUpdate. It is worked out only here, so a later change of screen size does
    // not alter it.
    m_moveSpeedScaled = std::sqrt(w * w + h * h) * MOVE_SPEED;
    s_currentInstance = this;
}

void OnScreenIndicators::OnDestroy() {
    // A newer instance may have taken over in its own Awake; the old one must not clear it on the
    // way out.
    if (s_currentInstance.Get() == this) s_currentInstance = nullptr;
}

void OnScreenIndicators::AddTarget(eng::Transform* target, Callback enterScreenCallback,
                                   Callback exitScreenCallback) {
    OnScreenIndicators* self = Current();
    if (!self || !target) return;
    TargetData data;
    if (eng::GameObject* model = self->m_indicatorModel.Get()) {
        eng::GameObject* copy = eng::Instantiate(model, self->GetTransform(), false);
        // The copy stays inactive until Place has given it a position. Place also reads that
        // inactive state as "just shown" and skips the glide.
        if (copy) copy->SetActive(false);
        data.indicator = copy;
    }
    data.enterScreenCallback = std::move(enterScreenCallback);
    data.exitScreenCallback = std::move(exitScreenCallback);
    // A target is listed even when there is no model to copy: its callbacks still run, and Place
    // stops before the positioning.
    self->m_targets.emplace_back(target);
    self->m_targetDatas.push_back(std::move(data));
}

void OnScreenIndicators::RemoveTarget(eng::Transform* target) {
    OnScreenIndicators* self = Current();
    if (!self) return;
    for (size_t i = 0; i < self->m_targets.size(); ++i) {
        // Only the first match goes, so a target added twice needs two calls.
        if (self->m_targets[i].Get() != target) continue;
        if (eng::GameObject* indicator = self->m_targetDatas[i].indicator.Get())
            eng::Object::Destroy(indicator);
        self->m_targets.erase(self->m_targets.begin() + static_cast<std::ptrdiff_t>(i));
        self->m_targetDatas.erase(self->m_targetDatas.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

bool OnScreenIndicators::HasTarget(eng::Transform* target) {
    OnScreenIndicators* self = Current();
    if (!self || !target) return false;
    for (const auto& t : self->m_targets)
        if (t.Get() == target) return true;
    return false;
}

// Unlike the static calls, this looks in the instance it is called on, not in the current one.
eng::GameObject* OnScreenIndicators::IndicatorOf(eng::Transform* target) const {
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].Get() == target) return m_targetDatas[i].indicator.Get();
    return nullptr;
}

void OnScreenIndicators::LateUpdate() {
    // A destroyed target takes its indicator with it.
    for (size_t i = m_targets.size(); i-- > 0;) {
        if (m_targets[i]) continue;
        if (eng::GameObject* indicator = m_targetDatas[i].indicator.Get()) eng::Object::Destroy(indicator);
        // Going from the last index down, the erase shifts only entries already visited.
        m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(i));
        m_targetDatas.erase(m_targetDatas.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // While hidden, Place does not run, so no enter or exit callback fires either; destroyed
    // targets have already been cleared out above.
    if (!s_showing) {
        for (auto& data : m_targetDatas)
            if (eng::GameObject* indicator = data.indicator.Get()) indicator->SetActive(false);
        return;
    }
    m_placedThisFrame.clear();
    for (size_t i = 0; i < m_targets.size(); ++i) Place(m_targets[i].Get(), m_targetDatas[i]);
}

void OnScreenIndicators::Place(eng::Transform* target, TargetData& data) {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return;
    eng::Vector3 point = camera->WorldToViewportPoint(target->Position());
    const bool onScreen = OnScreen(point);
    if (onScreen) {
        // Being seen drops the stored projection, so the next time the target leaves the view the
        // search starts afresh.
        data.projectionCalculated = false;
        m_wasOnScreen = true;
        // onScreenNotified is not cleared again, so the enter callback runs only the first time
        // the target is seen.
        if (!data.onScreenNotified) {
            if (data.enterScreenCallback) data.enterScreenCallback();
            data.onScreenNotified = true;
        }
        data.onceOnScreen = true;
    } else {
        // Instead of the target itself, the arrow can follow the place where the target's forward
        // line first enters the view. A hit is kept and reused until the target is on screen.
        if (m_projectDirection) {
            if (data.projectionCalculated) {
                point = data.projectedPosition;
            } else {
                const eng::Vector3 forward = target->Forward();
                eng::Vector3 world = target->Position();
                bool found = false;
                for (int step = 0; step < MAX_ITERATIONS; ++step) {
                    world = world + forward * m_projectionStep;
                    eng::Vector3 p = camera->WorldToViewportPoint(world);
                    if (OnScreen(p)) {
                        point = p;
                        found = true;
                        break;
                    }
                }
                data.projectedPosition = point;
                // A search that finds nothing is not kept: point stays the target's own projection
                // and up to MAX_ITERATIONS steps are tried again next frame.
                data.projectionCalculated = found;
            }
        }
        // The exit callback needs an earlier sighting, so a target that starts off screen does not
        // trigger it. It too runs once per target.
        if (data.onScreenNotified && !data.outOfScreenNotified) {
            if (data.exitScreenCallback) data.exitScreenCallback();
            data.outOfScreenNotified = true;
        }
    }

    eng::GameObject* indicator = data.indicator.Get();
    if (!indicator) return;
    // With both flags off, the arrow shows only while the target is off screen. With
    // m_clearOnScreenExit it shows until the target has been seen and then left the view. A hidden
    // arrow returns before it is recorded, so it takes no room from the others.
    const bool hide = (!onScreen && data.onceOnScreen && m_clearOnScreenExit) ||
                      (onScreen && !m_clearOnScreenExit && !m_forceShowOnScreen);
    if (hide) {
        indicator->SetActive(false);
        return;
    }

    // A point behind the camera projects mirrored: turn it round so the arrow points the right way.
    eng::Vector2 vp{point.x, point.y};
    if (point.z < 0.0f) vp = eng::Vector2(1.0f - vp.x, 1.0f - vp.y);
    eng::RectTransform* parent = GetComponent<eng::RectTransform>();
    const eng::Vector2 size = parent ? parent->Size()
                                     : eng::Vector2(static_cast<float>(eng::Screen::Width()),
                                                    static_cast<float>(eng::Screen::Height()));
    const float buffer = m_edgeBuffer;
    // Half the area less the buffer: 1920 by 1080 with a buffer of 50 gives (910, 490). The floor
    // of zero keeps the clamp ranges below valid when the buffer exceeds half the size.
    const eng::Vector2 half{std::max(0.0f, size.x * 0.5f - buffer), std::max(0.0f, size.y * 0.5f - buffer)};
    // Where the line from the screen's middle to the target leaves the inset frame: targets in
    // different directions get different places on the edge (clamping would stack them in corners).
    eng::Vector2 pos{vp.x * size.x - size.x * 0.5f, vp.y * size.y - size.y * 0.5f};
    if (!onScreen) {
        const float sx = std::fabs(pos.x) > 1e-4f ? half.x / std::fabs(pos.x) : 1e30f;
        const float sy = std::fabs(pos.y) > 1e-4f ? half.y / std::fabs(pos.y) : 1e30f;
        const float k = std::min(sx, sy);
        if (k < 1e29f) pos = pos * k;
    }
    pos = {eng::Mathf::Clamp(pos.x, -half.x, half.x), eng::Mathf::Clamp(pos.y, -half.y, half.y)};
    // Arrows keep apart: one that would cover an arrow placed earlier this frame slides along the
    // edge it sits on (round the middle of the screen, away from the other).
    for (int pass = 0; pass < 4; ++pass) {
        // Moving clear of one arrow can land on another, so the whole list is checked again, up to
        // four passes. The clamp can also hold an arrow back, so the spacing is not guaranteed in
        // a crowded corner.
        bool moved = false;
        for (const eng::Vector2& other : m_placedThisFrame) {
            const eng::Vector2 d = pos - other;
            if (d.Magnitude() >= m_minSpacing) continue;
            // Picks the edge pos is closer to: left or right slides in y, top or bottom in x. At
            // (910, 0) with another arrow at (910, 40) and a spacing of 150, d.y is -40, so pos.y
            // moves by -110 and the two end 150 apart.
            const bool onSide = std::fabs(std::fabs(pos.x) - half.x) < std::fabs(std::fabs(pos.y) - half.y);
            if (onSide)
                pos.y += (d.y >= 0.0f ? 1.0f : -1.0f) * (m_minSpacing - std::fabs(d.y));
            else
                pos.x += (d.x >= 0.0f ? 1.0f : -1.0f) * (m_minSpacing - std::fabs(d.x));
            pos = {eng::Mathf::Clamp(pos.x, -half.x, half.x), eng::Mathf::Clamp(pos.y, -half.y, half.y)};
            moved = true;
        }
        if (!moved) break;
    }
    // Records the destination, not the gliding position, so spacing does not depend on how far
    // each arrow has got.
    m_placedThisFrame.push_back(pos);
    eng::Transform* t = indicator->GetTransform();
    const eng::Vector3 current = t->LocalPosition();
    // An arrow glides along the edge as its target moves, but one just shown, or one whose place
    // jumped (the camera changed), goes straight there rather than crossing the screen over the
    // creature.
    const eng::Vector2 from(current.x, current.y);
    // Must be read before the SetActive(true) below. On a 1920 by 1080 area, a move of more than
    // about 551 counts as a jump.
    const bool jump = !indicator->ActiveSelf() || eng::Vector2::Distance(from, pos) > 0.25f * size.Magnitude();
    const eng::Vector2 placed = m_wasOnScreen || jump ? pos : MoveTowards(from, pos, m_moveSpeedScaled);
    t->SetLocalPosition({placed.x, placed.y, current.z});
    // The angle runs from straight up to pos, so the model has to be drawn pointing up. It uses
    // the destination, so the arrow turns at once even while it glides.
    if (m_rotate)
        t->SetLocalRotation(eng::Quaternion::Euler(0.0f, 0.0f, eng::Vector2::SignedAngle({0, 1}, pos)));
    if (m_scaleWithDistance) {
        // Farther targets get smaller arrows. With scales 1 to 2, a distance of 0.5 gives s = 1
        // and a target of 2; 0.75 gives 1.5; 1.0 or more gives 1.
        const float d = eng::Vector2::Distance(vp, {0.5f, 0.5f});
        const float s =
            eng::Mathf::Clamp((m_maxScale - m_minScale) * DOUBLE_SCREEN_SIZE * d, m_minScale, m_maxScale);
        const float target = m_maxScale - s + m_minScale;
        float scale = target;
        if (!m_wasOnScreen) {
            const float now = t->LocalScale().x;
            // Limits the change to SCALE_SPEED per call, so a full change from 1 to 2 takes about
            // 20 frames.
            scale = now + eng::Mathf::Clamp(target - now, -SCALE_SPEED, SCALE_SPEED);
        }
        t->SetLocalScale({scale, scale, scale});
    }
    indicator->SetActive(true);
    m_wasOnScreen = false;
}

// Only the settings are visited; the target lists and the per-frame state are built at run time.
void OnScreenIndicators::Reflect(eng::FieldVisitor& v) {
    v.Field("m_indicatorModel", m_indicatorModel);
    v.Field("m_rotate", m_rotate);
    v.Field("m_forceShowOnScreen", m_forceShowOnScreen);
    v.Field("m_clearOnScreenExit", m_clearOnScreenExit);
    v.Field("m_projectDirection", m_projectDirection);
    v.Field("m_scaleWithDistance", m_scaleWithDistance);
    v.Field("m_edgeBuffer", m_edgeBuffer);
    v.Field("m_projectionStep", m_projectionStep);
    v.Field("m_maxScale", m_maxScale);
    v.Field("m_minScale", m_minScale);
    v.Field("m_minSpacing", m_minSpacing);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::OnScreenIndicators);
