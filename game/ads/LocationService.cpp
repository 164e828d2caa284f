/*
 * Looks up the country code of the device's public address by asking one numbered service and
 * keeping the answer in `_location`. GetIpCountry owns a run: it waits, calls Attempt, and repeats
 * until a country is accepted, the tries are used up or the application goes inactive. Attempt
 * downloads and validates one reply, handing its outcome back through `_location`, `_failure`,
 * `_isLocationDetected` and `_connectionRetries` instead of a return value. Text bound for the log
 * or analytics passes through Redacted or the log form of RequestUrl, so the access key stays out
 * of it.
 */
#include "game/ads/LocationService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "platform/analytics/Analytics.h"
#include "platform/http/HttpClient.h"
#include "platform/xml/XmlDocument.h"

#include <stdexcept>
#include <vector>

namespace Torvane::Main::App {
namespace {

/// Text length in UTF-16 code units, a malformed byte counting as one: a two-letter code is two
/// characters whatever bytes carry them.
std::size_t Utf16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four.
        // Zero marks a byte that cannot start a sequence, such as a stray continuation byte.
        const std::size_t len = c < 0x80           ? 1
                                : (c >> 5) == 0x6  ? 2
                                : (c >> 4) == 0xE  ? 3
                                : (c >> 3) == 0x1E ? 4
                                                   : 0;
        bool valid = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        // After a bad or cut-off sequence only one byte is skipped, so a good character right
        // behind it is still recognised. The lone bytes E2 82 count as two units.
        if (!valid) {
            ++units;
            ++i;
            continue;
        }
        // Four-byte characters lie beyond U+FFFF and take a surrogate pair in UTF-16, hence two
        // units.
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

// Returns at least one piece, even for empty text, so callers may read element 0 unchecked.
// Adjacent or trailing separators yield empty pieces.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, because an empty pattern matches at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

const std::string LocationService::Tag = "{Torvane.Main.App.LocationService}";

// The size is repeated in the header's declaration, so adding or removing a code means changing
// both. A size left too large would add empty entries, and those compare equal to an empty
// location.
const std::array<std::string_view, 33> LocationService::_euСountries = {
    "LI", "NO", "IS", "CH", "BE", "BG", "CZ", "DK", "DE", "EE", "IE",
    "EL", "ES", "FR", "HR", "IT", "CY", "LV", "LT", "LU", "HU", "MT",
    "NL", "AT", "PL", "PT", "RO", "SI", "SK", "FI", "SE", "UK", "GB"};

LocationServiceSettings LocationServiceSettings::FromBuild() {
    using TorvaneSave::MySource;
    // Aggregate initialisation: the values must stay in the order in which the struct declares its
    // fields.
    return {MySource::LocationServiceBase(1), MySource::LocationServiceBase(2),
            MySource::LocationServiceBase(3), MySource::LocationKey()};
}

LocationService::LocationService() : LocationService(LocationServiceSettings::FromBuild()) {}

LocationService::LocationService(LocationServiceSettings settings)
    : _settings(std::move(settings)) {}

// Before a successful lookup `_location` holds a marker such as "*InitialValue*" or a rejected
// reply. The markers match no code, so an undetermined country gives false just as an unlisted one
// does.
bool LocationService::IsInEU() const {
    for (std::string_view code : _euСountries)
        if (_location == code) return true;
    return false;
}

// The delay grows with the attempts already made: a run of three attempts waits 1, 3 and 10
// seconds, 14 in total besides the downloads. From the fifth attempt on it stays at 60.
float LocationService::WaitBeforeAttempt(int connectionRetries) {
    switch (connectionRetries) {
    case 0:
        return 1.0f;
    case 1:
        return 3.0f;
    case 2:
        return 10.0f;
    case 3:
        return 30.0f;
    default:
        return 60.0f;
    }
}

std::string LocationService::RequestUrl(int serviceNumber, bool forLog) const {
    switch (serviceNumber) {
    case 1:
        return _settings.service1 + "/";
    case 2:
        return _settings.service2 + "/country";
    case 3:
        return _settings.service3 + "/check?access_key=" + (forLog ? "" : _settings.accessKey) +
               "&output=xml&fields=country_code";
    default:
        return "";
    }
}

// Throws for a reply it cannot take apart, but does not judge the code it finds; length and "XX"
// are checked in Attempt.
std::optional<std::string> LocationService::ExtractCountry(int serviceNumber,
                                                           std::string_view reply) {
    switch (serviceNumber) {
    case 3: {
        platform::XmlDocument doc;
        std::string error;
        if (!doc.Parse(reply, error)) throw std::runtime_error(error);
        const platform::XmlElement result = doc.Child("result");
        if (!result) throw std::runtime_error("XML: no element \"result\"");
        const platform::XmlElement code = result.Child("country_code");
        if (!code) throw std::runtime_error("XML: no element \"country_code\" in \"result\"");
        return code.Text();
    }
    case 2:
        // The first line is the country: "DE\nGermany" gives "DE". An empty reply gives an empty
        // string, not an exception.
        return Split(reply, '\n')[0];
    case 1: {
        // Both separators are reduced to one before cutting: "1<br>FR~x" becomes "1~FR~x", whose
        // second piece is "FR".
        const std::vector<std::string> pieces =
            Split(ReplaceAll(std::string(reply), "<br>", "~"), '~');
        if (pieces.size() < 2) throw std::runtime_error("reply has no second piece");
        return pieces[1];
    }
    default:
        throw std::runtime_error("no reply format for service " + std::to_string(serviceNumber));
    }
}

std::string LocationService::Redacted(std::string text) const {
    // Needed for ReplaceAll, which must not be given an empty pattern.
    if (_settings.accessKey.empty()) return text;
    return ReplaceAll(std::move(text), _settings.accessKey, "***");
}

engine::Routine LocationService::GetIpCountry(int serviceNumber, int maxRetries) {
    // Runs share the retry counter and the failure text, so a second one may not start while the
    // first is suspended. Once a country is known, later calls also end here, without a report.
    if (_isWorking || _isLocationDetected) {
        engine::Log::Warning(Tag + " already getting (or have got) ip country");
        co_return;
    }
    _isWorking = true;
    const std::string url = RequestUrl(serviceNumber, false);
    if (url.empty()) engine::Log::Error(Tag + " no server !!!");
    _connectionRetries = 0;
    _failure.clear();

    while (MyApp::IsActive() && !_isLocationDetected && _connectionRetries < maxRetries) {
        engine::Log::Info(Tag + " Connecting to location service " +
                          RequestUrl(serviceNumber, true));
        // The wait is taken from the count before it is raised, so even the first attempt is
        // preceded by one second. The count must be raised before Attempt, which may overwrite it
        // to end the loop.
        co_await engine::WaitForSeconds{WaitBeforeAttempt(_connectionRetries)};
        ++_connectionRetries;
        co_await Attempt(serviceNumber, url, maxRetries);
    }

    // A service that echoes the request puts the key into what it calls the country, and a
    // failure's message may quote the reply: both are masked before they leave.
    const std::string error = Redacted(_locationErrorNoError + _failure);
    const std::string location = Redacted(_location);
    const std::string n = std::to_string(serviceNumber);
    // The length is measured on the unmasked location, since masking could change the number of
    // characters.
    engine::Log::Info(Tag + " Country" + n + "=" + location + "; chars=" +
                      std::to_string(Utf16Length(_location)) + "; CountryError" + n + "=" + error);
    platform::Analytics::CustomEvent(Tag, {{"Country" + n, location}, {"CountryError" + n, error}});
    // Cleared last, so whoever polls IsWorking finds the location settled and the report sent.
    _isWorking = false;
}

// The address is taken by value so that the coroutine keeps its own copy while suspended.
engine::Routine LocationService::Attempt(int serviceNumber, std::string url, int maxRetries) {
    // Only the latest attempt's failure is reported; a success after failed tries leaves this
    // empty.
    _failure.clear();
    std::unique_ptr<platform::HttpDownload> download;
    engine::Engine* host = engine::Engine::Current();
    platform::HttpClient* client = host ? host->Service<platform::HttpClient>() : nullptr;
    // Without a key the service can only refuse: it is not asked at all.
    const bool noKey = serviceNumber == 3 && _settings.accessKey.empty();
    if (client && !noKey) download = client->Get(url);
    // Polled once a frame: the frame never waits for the network.
    while (download && !download->Poll())
        co_await engine::NextFrame{};

    try {
        // Tested first because a missing key also leaves `download` null, and the next check would
        // then blame the HTTP client.
        if (noKey) throw std::runtime_error("no access key for service 3");
        if (!download) throw std::runtime_error("no HTTP client");
        if (!download->Error().empty()) throw std::runtime_error(Redacted(download->Error()));
        const std::string& reply = download->Body();
        engine::Log::Info(Tag + " Raw location response: " + Redacted(reply));
        const std::optional<std::string> country = ExtractCountry(serviceNumber, reply);
        // Stored before validation, so a code of the wrong length or "XX" still appears in the
        // final report.
        _location = country ? *country : std::string();
        if (country && !country->empty() && Utf16Length(*country) == 2 && *country != "XX") {
            _isLocationDetected = true;
            co_return;
        }
        // The service did answer, and with an unusable country: using up the count ends the loop.
        // Download errors and misshapen replies throw before this line and so are tried again.
        _connectionRetries = maxRetries;
        if (!country) {
            _location = _locationErrorIsNull;
            throw std::runtime_error(_locationErrorIsNull);
        }
        if (country->empty()) {
            _location = _locationErrorIsEmpty;
            throw std::runtime_error(_locationErrorIsEmpty);
        }
        if (Utf16Length(*country) != 2) throw std::runtime_error(_locationErrorIsNo2Chars);
        throw std::runtime_error(_locationErrorIsXX);
    } catch (const std::exception& e) {
        // The logged exception is rebuilt from the masked text, because the caught one may still
        // carry the key.
        _failure = Redacted(e.what());
        engine::Log::Exception(std::runtime_error(_failure));
    }
}

} // namespace Torvane::Main::App
