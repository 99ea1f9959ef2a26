#include "game/presentation/haptics/HapticsBase.h"

#include <unistd.h>

#include <algorithm>

#include "engine/input/DeviceHaptics.h"

namespace ZDHaptics::Haptics {

HapticsAndroid::HapticsAndroid() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) m_memoryMb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
#if defined(__ANDROID__)
    m_hasPlayerView = true;
#endif
}

bool HapticsAndroid::IsSupported() { return m_memoryMb > 1023; }

void HapticsAndroid::Trigger(int type) {
    (void)type;  // every type gives the same feedback
    if (!m_hasPlayerView) return;
    ++m_feedbacks;
}

bool HapticsDesktop::IsSupported() { return eng::DeviceHaptics::IsSupported(); }

void HapticsDesktop::Trigger(int type) {
    // SELECTION 0 .. HEAVY 3 grow stronger; the notification kinds are a firm short pulse.
    static const float STRENGTH[] = {0.25f, 0.35f, 0.6f, 1.0f, 0.7f, 0.5f, 0.8f, 1.0f};
    int i = std::clamp(type, 0, 7);
    eng::DeviceHaptics::Pulse(STRENGTH[i], type >= 4 ? 120 : 40);
}

}  // namespace ZDHaptics::Haptics
