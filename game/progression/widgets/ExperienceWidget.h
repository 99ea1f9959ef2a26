#pragma once
// The player's level ("LEVEL 3"), the next one, and a fill bar that closes on the XP share in steps
// (a quarter of the gap per tick, never less than m_stepValue) and drops at once.
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace ZDGameplay {

class ExperienceWidget : public eng::Behaviour {
public:
    /// One bar tick: the shown fill after a step from `shown` towards `target`.
    static float NextShown(float shown, float target, int interpSpeed, float stepValue);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    /// Level texts from the manager, the bar snapped to the XP share.
    void SetUp();
    /// The bar's target; animated from the old target unless `animate` is off.
    void SetValue(float v, bool animate);
    float Value() const { return m_value; }
    float FollowValue() const { return m_followValue; }

    eng::Ref<eng::Text> m_levelText;
    eng::Ref<eng::Text> m_nextLevelText;
    eng::Ref<eng::UIImage> m_progressImage;
    std::string m_suffix;
    std::string m_prefix;
    int m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    float m_stepValue = 0.02f;

private:
    void OnXPChanged(float normalised);
    void OnLevelUp(int level, int reward);
    void ShowFill();
    eng::FrameTask Bar();
    std::string LevelLabel(int shownLevel) const;
    float m_value = 0.0f;
    float m_followValue = 0.0f;
    bool m_subscribed = false;
};

}  // namespace ZDGameplay
