/*
 * Fades the logo's colour in a frame task and then reports to the boot, which waits for that
 * before activating the main scene. Start picks the length and Play advances by frame time.
 */
#include "game/core/SplashScreen.h"

#include "engine/anim/AnimatableProperties.h"
#include "engine/content/TypeRegistry.h"
#include "engine/base/Time.h"
#include "game/core/Bootstrap.h"

namespace ZDCore {

void SplashScreen::Start() {
    float length = m_length;
    if (length < 0.0f) length = Bootstrap::Instance() ? Bootstrap::Instance()->m_splashLength : 2.0f;
    StartTask(Play(length));
}

eng::FrameTask SplashScreen::Play(float length) {
    const eng::AnimatableProperties::Property* colour = eng::AnimatableProperties::Get("Graphic.color");
    float t = 0.0f;
    for (;;) {
        // With length 2 and t 0.5, k is 0.25. A zero length gives 1 at once, so the end colour is
        // written without waiting a frame.
        float k = length > 0.0f ? eng::Mathf::Clamp01(t / length) : 1.0f;
        eng::Color c = eng::Color::Lerp(m_fromColour, m_toColour, k);
        // A missing logo or graphic skips only the write; time still runs, so the boot is not held
        // up.
        if (eng::GameObject* logo = m_logo.Get(); logo && colour)
            if (eng::Component* g = colour->find(*logo)) {
                float rgba[4] = {c.r, c.g, c.b, c.a};
                colour->write(*g, 0, rgba);
            }
        // Tested after the write so that the exact end colour is applied.
        if (k >= 1.0f) break;
        co_await eng::NextFrame();
        t += eng::Time::DeltaTime();
    }
    m_finished = true;
    if (Bootstrap* boot = Bootstrap::Instance()) boot->OnSplashFinished();
}

void SplashScreen::Reflect(eng::FieldVisitor& v) {
    v.Field("m_logo", m_logo);
    v.Field("m_fromColour", m_fromColour);
    v.Field("m_toColour", m_toColour);
    v.Field("m_length", m_length);
}

ZD_REGISTER_TYPE(SplashScreen);

}  // namespace ZDCore
