#pragma once
// The device's country from its public IP address, asked of an IP geolocation service, and
// whether it is one where the player must be asked before ads are personalised.
//
// Reads the engine services platform::HttpClient (no client: every attempt fails) and the
// service addresses and access key of MySource. The download never blocks a frame: the routine
// polls it once a frame.
#include "engine/routine/Routine.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Torvane::Main::App {

/// Base addresses ("http://host[:port]") of the three services and the access key of the third.
struct LocationServiceSettings {
    std::string service1;
    std::string service2;
    std::string service3;
    std::string accessKey;
    /// From MySource (and so from the GLIMMET_LOCATION_* variables).
    static LocationServiceSettings FromBuild();
};

class LocationService {
public:
    static const std::string Tag; // "{Torvane.Main.App.LocationService}"

    LocationService();
    explicit LocationService(LocationServiceSettings settings);

    bool IsWorking() const { return _isWorking; }
    /// The last country code obtained, or what the last failed validation left.
    const std::string& Location() const { return _location; }

    /// One lookup run against service 1, 2 or 3 with up to `maxRetries` attempts; the caller
    /// awaits it. Ends with a log line and an analytics event unless another run is going on or
    /// the country is already known. Never fails to its caller.
    engine::Routine GetIpCountry(int serviceNumber, int maxRetries);

    /// The last country is one of the listed ones (exact, case-sensitive).
    bool IsInEU() const;

    /// The country in a service's reply (nullopt: the reply has none at all); throws
    /// std::runtime_error on a reply in the wrong shape.
    static std::optional<std::string> ExtractCountry(int serviceNumber, std::string_view reply);
    /// Seconds to wait before an attempt, after `connectionRetries` attempts.
    static float WaitBeforeAttempt(int connectionRetries);

private:
    engine::Routine Attempt(int serviceNumber, std::string url, int maxRetries);
    /// The request address; for a log line, with the access key left out.
    std::string RequestUrl(int serviceNumber, bool forLog) const;
    /// `text` with the access key masked, for log lines and reported errors.
    std::string Redacted(std::string text) const;

    static const std::array<std::string_view, 33> _euСountries;
    const std::string _locationErrorIsEmpty = "*ErrorCountryIsEmpty*";
    const std::string _locationErrorIsNo2Chars = "*ErrorCountryNo2Chars*";
    const std::string _locationErrorIsNull = "*ErrorCountryIsNull*";
    const std::string _locationErrorIsXX = "*ErrorCountryXX*";
    const std::string _locationErrorNoError = "*NoError*";
    bool _isLocationDetected = false;
    std::string _location = "*InitialValue*";
    bool _isWorking = false;

    LocationServiceSettings _settings;
    // The current run's state, shared by its steps.
    int _connectionRetries = 0;
    std::string _failure;
};

} // namespace Torvane::Main::App
