#pragma once
// The device's advertising identifier and whether its user allows ad tracking. Published as the
// engine service AdvertisingId.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class AdvertisingId {
public:
    /// The answer: identifier, tracking allowed, the platform's error text (nullopt when it
    /// gave none at all, "" when it gave an empty one).
    using Callback = std::function<void(const std::string& advertisingId, bool trackingEnabled,
                                        const std::optional<std::string>& error)>;

    virtual ~AdvertisingId() = default;
    /// Asks for the identifier. True when the request was accepted: the callback then follows
    /// once, on the main thread, possibly before this call returns. False when this device
    /// cannot serve it: the callback never runs.
    virtual bool RequestAdvertisingIdentifier(Callback callback) = 0;
};

/// A desktop has no advertising identifier: every request is refused.
class DesktopAdvertisingId final : public AdvertisingId {
public:
    bool RequestAdvertisingIdentifier(Callback) override { return false; }
};

} // namespace platform
