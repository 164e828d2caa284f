#pragma once
// Build constants: web addresses of the store, the maker and the privacy policy.
#include <string>
#include <string_view>

namespace TorvaneSave {

/// Percent-encodes everything but the unreserved characters (letters, digits, "-._~").
inline std::string UrlEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

struct MySource {
    static constexpr std::string_view StoreHost = "https://play.google.com";
    static constexpr std::string_view PublisherName = "Torvane Games";
    static constexpr std::string_view ApplicationId = "com.torvane.glimmet";
    static constexpr std::string_view PrivacyHost = "https://torvane.games";

    /// The maker's developer page in the store.
    static std::string StoreLink() {
        return std::string(StoreHost) + "/store/apps/developer?id=" + UrlEncode(PublisherName);
    }
    /// This game's page in the store.
    static std::string ApplicationLink() {
        return std::string(StoreHost) + "/store/apps/details?id=" + UrlEncode(ApplicationId);
    }
    static std::string PolicyLink() { return std::string(PrivacyHost) + "/privacy_policy"; }
};

} // namespace TorvaneSave
