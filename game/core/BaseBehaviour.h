#pragma once
#include <functional>
#include <vector>

#include "engine/object/Behaviour.h"

namespace ZDCore {

/// A behaviour that owns pending web-image requests and cancels them when it is destroyed.
class BaseBehaviour : public eng::Behaviour {
public:
    using CancelRequest = std::function<void()>;
    /// Keeps a request's cancel action until the request ends or this behaviour is destroyed.
    void AddPendingRequest(CancelRequest cancel) { m_pendingRequests.push_back(std::move(cancel)); }
    void ClearPendingRequests() { m_pendingRequests.clear(); }
    size_t PendingRequestCount() const { return m_pendingRequests.size(); }
    void OnDestroy() override {
        auto pending = std::move(m_pendingRequests);
        for (auto& cancel : pending)
            if (cancel) cancel();
    }

private:
    std::vector<CancelRequest> m_pendingRequests;
};

}  // namespace ZDCore
