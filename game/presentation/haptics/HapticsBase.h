#pragma once
#include <memory>
#include <vector>

namespace ZDHaptics::Haptics {

/// A platform back end of the haptics service.
class HapticsBase {
public:
    virtual ~HapticsBase() = default;
    virtual bool IsSupported() = 0;
    virtual void Trigger(int type) = 0;
};

/// The phone back end: supported on devices with more than 1023 MB of memory; every type gives the
/// platform's virtual-key feedback. Off a phone there is no player view to ask, so triggers go nowhere.
class HapticsAndroid : public HapticsBase {
public:
    static constexpr int VIRTUAL_KEY = 1;  ///< the platform's feedback constant
    HapticsAndroid();
    bool IsSupported() override;
    void Trigger(int type) override;
    int HapticFeedbackConstantsKey = VIRTUAL_KEY;
    /// Memory of the device in megabytes (read once when created).
    long long SystemMemoryMegabytes() const { return m_memoryMb; }
    int FeedbackCount() const { return m_feedbacks; }

private:
    long long m_memoryMb = 0;
    bool m_hasPlayerView = false;
    int m_feedbacks = 0;
};

/// The desktop back end: a rumble-capable device, when present; stronger types pulse harder.
class HapticsDesktop : public HapticsBase {
public:
    bool IsSupported() override;
    void Trigger(int type) override;
};

/// Records triggers instead of vibrating (tests, headless runs that count feedback).
class HapticsRecorder : public HapticsBase {
public:
    explicit HapticsRecorder(bool supported = true) : m_supported(supported) {}
    bool IsSupported() override { return m_supported; }
    void Trigger(int type) override { triggers.push_back(type); }
    std::vector<int> triggers;

private:
    bool m_supported;
};

}  // namespace ZDHaptics::Haptics
