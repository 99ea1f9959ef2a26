/*
 * Shows the player's level, the next level and an XP bar that catches up with the real share over
 * time. m_value is the target and m_followValue is what the image shows. XP events move only the
 * target, and the Bar task closes the gap tick by tick. A level-up goes through SetUp instead,
 * which rewrites the labels and snaps both values together.
 */
#include "game/progression/widgets/ExperienceWidget.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "game/progression/Experience.h"

namespace ZDGameplay {

namespace {
bool Approximately(float a, float b) {
    return std::fabs(a - b) < 1e-5f;
}
}  // namespace

float ExperienceWidget::NextShown(float shown, float target, int interpSpeed, float stepValue) {
    const float gap = target - shown;
    // A negative gap is also below stepValue, so a falling target is reached in one tick. This
    // test also prevents overshoot, as the step below is never raised past the gap.
    if (Approximately(shown, target) || gap < stepValue) return target;
    // From 0 towards 0.5 at speed 4 the step is 0.125; with a gap of 0.06 the quarter is 0.015 and
    // is raised to a stepValue of 0.02.
    float step = gap / static_cast<float>(interpSpeed > 0 ? interpSpeed : 1);
    if (step < stepValue) step = stepValue;
    return shown + step;
}

void ExperienceWidget::Awake() {
    ExperienceManager::XPChanged += eng::Bind(this, &ExperienceWidget::OnXPChanged);
    ExperienceManager::LevelUp += eng::Bind(this, &ExperienceWidget::OnLevelUp);
    m_subscribed = true;
    SetUp();
}

void ExperienceWidget::OnEnable() {
    // The bar task ends with the object's deactivation; it runs again whenever the widget shows.
    StartTask(Bar());
}

void ExperienceWidget::OnDestroy() {
    if (!m_subscribed) return;
    ExperienceManager::XPChanged -= eng::Bind(this, &ExperienceWidget::OnXPChanged);
    ExperienceManager::LevelUp -= eng::Bind(this, &ExperienceWidget::OnLevelUp);
    m_subscribed = false;
}

std::string ExperienceWidget::LevelLabel(int shownLevel) const {
    std::string s = m_prefix.empty() ? "" : m_prefix + " ";
    s += std::to_string(shownLevel);
    if (!m_suffix.empty()) s += " " + m_suffix;
    return s;
}

void ExperienceWidget::SetUp() {
    ExperienceManager* manager = ExperienceManager::Instance();
    if (!manager) return;
    const int n = manager->Level();
    // The shown level is one above the manager's: Level() of 2 gives 3 here and 4 as the next.
    if (eng::Text* t = m_levelText.Get()) t->SetText(LevelLabel(n + 1));
    if (eng::Text* t = m_nextLevelText.Get()) t->SetText(LevelLabel(n + 2));
    SetValue(manager->CurrentXPNormalized(), false);
}

void ExperienceWidget::SetValue(float v, bool animate) {
    if (!animate) m_followValue = v;
    else if (!Approximately(v, m_value)) m_followValue = m_value;
    m_value = v;
    ShowFill();
}

void ExperienceWidget::ShowFill() {
    if (eng::UIImage* image = m_progressImage.Get()) image->SetFillAmount(m_followValue);
}

void ExperienceWidget::OnXPChanged(float normalised) {
    SetValue(normalised, true);
}

void ExperienceWidget::OnLevelUp(int, int) {
    SetUp();
}

eng::FrameTask ExperienceWidget::Bar() {
    for (;;) {
        // Both values are read afresh each tick, so a new target needs no restart of the task.
        if (!Approximately(m_followValue, m_value)) {
            m_followValue = NextShown(m_followValue, m_value, m_valueInterpSpeed, m_stepValue);
            ShowFill();
        }
        co_await eng::WaitSeconds(m_valueDelay);
    }
}

void ExperienceWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_levelText", m_levelText);
    v.Field("m_nextLevelText", m_nextLevelText);
    v.Field("m_progressImage", m_progressImage);
    v.Field("m_suffix", m_suffix);
    v.Field("m_prefix", m_prefix);
    v.Field("m_valueInterpSpeed", m_valueInterpSpeed);
    v.Field("m_valueDelay", m_valueDelay);
    v.Field("m_stepValue", m_stepValue);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ExperienceWidget);
