#pragma once
namespace ZDCore {

/// A boot-scene component that starts one service when the boot component reaches it in its order.
class ServiceStarter {
public:
    virtual ~ServiceStarter() = default;
    virtual void StartService() = 0;
};

}  // namespace ZDCore
