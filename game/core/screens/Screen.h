#pragma once
// A full-screen UI panel at the root of a screen template; the screen manager stacks them under the
// root canvas. Base of every game screen.
#include <string>

#include "engine/object/Behaviour.h"

namespace ZDUserInterface {

class Screen : public eng::Behaviour {
public:
    /// The back action: pops the top screen.
    virtual void OnBackPressed();
    /// A tap on the screen's dimmed background: pops the top screen.
    virtual void OnBlackClicked();

    /// The name of the template this screen was made from ("GameScreen").
    const std::string& TemplateName() const { return m_templateName; }
    void SetTemplateName(std::string name) { m_templateName = std::move(name); }

private:
    std::string m_templateName;
};

}  // namespace ZDUserInterface
