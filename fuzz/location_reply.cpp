// fuzz-links: game
// A geolocation reply of any bytes, read as each of the three services would: no crash, a wrong
// shape only as std::runtime_error, and a country that holds none of the separators it was cut at.
#include "game/ads/LocationService.h"
#include "platform/xml/XmlDocument.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    for (int service = 1; service <= 3; ++service) {
        try {
            const std::optional<std::string> country =
                Torvane::Main::App::LocationService::ExtractCountry(service, reply);
            if (!country) continue;
            if (service == 2 && country->find('\n') != std::string::npos) std::abort();
            if (service == 1 && (country->find('~') != std::string::npos ||
                                 country->find("<br>") != std::string::npos))
                std::abort();
            if (country->size() > reply.size()) std::abort();
        } catch (const std::runtime_error&) {
        }
    }
    platform::XmlDocument doc;
    std::string error;
    if (doc.Parse(reply, error)) {
        if (doc.Root().IsNull()) std::abort();
        (void)doc.Root().Child("country_code").Text();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
