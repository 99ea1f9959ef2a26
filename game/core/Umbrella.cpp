/*
 * Holds the single locator instance and tears it down, dropping both core services before store
 * and logger.
 */
#include "game/core/Umbrella.h"

namespace ZDCore {

Umbrella& Umbrella::Instance() {
    static Umbrella u;
    return u;
}

void Umbrella::Reset() {
    m_gameCore.reset();
    m_core.reset();
    m_analytics.reset();
    m_gameSettings.reset();
    m_store.reset();
    m_logger.reset();
    m_audio = nullptr;
    m_haptics = nullptr;
}

}  // namespace ZDCore
