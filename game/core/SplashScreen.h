#pragma once
// The splash panel: fades the logo's colour over the splash length, then tells the boot it has ended.
#include "engine/base/Color.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace ZDCore {

class SplashScreen : public eng::Behaviour {
public:
    void Start() override;
    void Reflect(eng::FieldVisitor& v) override;
    bool Finished() const { return m_finished; }

    eng::Ref<eng::GameObject> m_logo;  ///< an object with a UI graphic
    eng::Color m_fromColour{1, 1, 1, 0};
    eng::Color m_toColour{1, 1, 1, 1};
    float m_length = -1.0f;  ///< seconds; negative: the boot component's splash length

private:
    eng::FrameTask Play(float length);
    bool m_finished = false;
};

}  // namespace ZDCore
