/*
 * Reads and writes two on/off choices through Zandro's stored values and keeps a settings row in
 * step with them. The toggle keeps no copy of the value: a press reads the stored choice, writes
 * its opposite and saves, and Refresh then reads it back to decide which of the two objects is
 * active.
 */
#include "game/rivals/RivalsSettings.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"

bool RivalsSettings::GhostEnabled() {
    return Zandro::GetBool(GHOST_KEY, true);
}

void RivalsSettings::SetGhostEnabled(bool on) {
    Zandro::SetBool(GHOST_KEY, on);
    Zandro::Save();
}

bool RivalsSettings::BoardEnabled() {
    return Zandro::GetBool(BOARD_KEY, true);
}

void RivalsSettings::SetBoardEnabled(bool on) {
    Zandro::SetBool(BOARD_KEY, on);
    Zandro::Save();
}

void RivalsSettingToggle::OnTogglePressed() {
    if (m_setting == Setting::GHOST) RivalsSettings::SetGhostEnabled(!RivalsSettings::GhostEnabled());
    else RivalsSettings::SetBoardEnabled(!RivalsSettings::BoardEnabled());
    // Has to follow the write, since Refresh shows what is stored.
    Refresh();
}

void RivalsSettingToggle::Refresh() {
    const bool on = m_setting == Setting::GHOST ? RivalsSettings::GhostEnabled() : RivalsSettings::BoardEnabled();
    if (eng::GameObject* g = m_on.Get()) g->SetActive(on);
    if (eng::GameObject* g = m_off.Get()) g->SetActive(!on);
}

void RivalsSettingToggle::Reflect(eng::FieldVisitor& v) {
    v.Field("m_setting", m_setting);
    v.Field("m_on", m_on);
    v.Field("m_off", m_off);
}

// Content binds the button by this string, so it must stay the same if the method is renamed.
ZD_REGISTER_TYPE(RivalsSettingToggle).Method("OnTogglePressed", &RivalsSettingToggle::OnTogglePressed);
