#pragma once
// A music toggle: `m_on` shows while music is enabled, `m_off` while it is not.
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"

namespace ZDCore::UI {

class SoundToggleWidget : public eng::Behaviour {
public:
    void Start() override;
    /// Sets music (and, unless m_musicOnly, sound effects too) to the inverse of the music setting.
    void OnMusicTooglePressed();
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_on;
    eng::Ref<eng::GameObject> m_off;
    /// For a pop-up that has its own effects toggle: the press changes music alone.
    bool m_musicOnly = false;

private:
    void Refresh();
};

}  // namespace ZDCore::UI
