#pragma once
// Arrows at the screen edge that point at targets off screen. One instance is current (the last
// created); targets are added to it class-wide. Each target gets a copy of m_indicatorModel under
// the instance, placed after all updates from the main camera's view of the target.
//
//   OnScreenIndicators::AddTarget(skip->GetTransform(), onSeen, onLost);
#include <functional>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"

namespace ZDCore::UI {

class OnScreenIndicators : public eng::Behaviour {
public:
    using Callback = std::function<void()>;
    static constexpr int MAX_ITERATIONS = 1000;
    static constexpr float SCALE_SPEED = 0.05f;
    static constexpr float MOVE_SPEED = 0.005f;
    static constexpr float DOUBLE_SCREEN_SIZE = 2.0f;

    struct TargetData {
        eng::Ref<eng::GameObject> indicator;
        bool projectionCalculated = false;
        bool onceOnScreen = false;
        eng::Vector3 projectedPosition;
        bool onScreenNotified = false;
        bool outOfScreenNotified = false;
        Callback enterScreenCallback;
        Callback exitScreenCallback;
    };

    /// Appends a target with a new indicator; ignored without a current instance. A target added
    /// twice gets two indicators.
    static void AddTarget(eng::Transform* target, Callback enterScreenCallback = {},
                          Callback exitScreenCallback = {});
    /// Destroys the target's indicator and forgets it; nothing for an unknown target.
    static void RemoveTarget(eng::Transform* target);
    static bool HasTarget(eng::Transform* target);
    static void Show() { s_showing = true; }
    static void Hide() { s_showing = false; }
    static bool Showing() { return s_showing; }
    static OnScreenIndicators* Current() { return s_currentInstance.Get(); }

    /// The indicator of `target` (the first one), or null. For tests and content.
    eng::GameObject* IndicatorOf(eng::Transform* target) const;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_indicatorModel;
    bool m_rotate = true;
    bool m_forceShowOnScreen = false;
    bool m_clearOnScreenExit = false;
    bool m_projectDirection = false;
    bool m_scaleWithDistance = false;
    float m_edgeBuffer = 50.0f;
    float m_projectionStep = 1.0f;
    float m_maxScale = 2.0f;
    float m_minScale = 1.0f;
    float m_minSpacing = 150.0f;  ///< canvas units between two arrows' centres

    static inline bool s_showing = true;

private:
    void Place(eng::Transform* target, TargetData& data);
    float m_moveSpeedScaled = 0.0f;
    bool m_wasOnScreen = false;
    std::vector<eng::Vector2> m_placedThisFrame;
    std::vector<eng::Ref<eng::Transform>> m_targets;
    std::vector<TargetData> m_targetDatas;
    static inline eng::Ref<OnScreenIndicators> s_currentInstance;
};

}  // namespace ZDCore::UI
