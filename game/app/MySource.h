#pragma once
// Build constants: preference keys and their markers, web addresses, ad network ids, switches.
// None of them is a secret; the few a person or a test may change at run time read an
// environment variable (listed in the README) and fall back to the constant.
#include <cstdlib>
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

/// Where the ad network places the banner.
enum class BannerPosition { Top, Bottom };

struct MySource {
    // --- Web addresses ---
    static constexpr std::string_view StoreHost = "https://play.google.com";
    static constexpr std::string_view PublisherName = "Torvane Games";
    static constexpr std::string_view ApplicationId = "com.torvane.glimmet";
    static constexpr std::string_view PrivacyHost = "https://torvane.games";
    /// The maker's other game that the cross-promotion button advertises.
    static constexpr std::string_view PelmarApplicationId = "com.torvane.pelmar";

    /// The maker's developer page in the store.
    static std::string StoreLink() {
        return std::string(StoreHost) + "/store/apps/developer?id=" + UrlEncode(PublisherName);
    }
    /// This game's page in the store.
    static std::string ApplicationLink() { return StorePage(ApplicationId); }
    static std::string PolicyLink() { return std::string(PrivacyHost) + "/privacy_policy"; }
    /// The cross-promoted game's page in the store.
    static std::string PelmarLink() { return StorePage(PelmarApplicationId); }
    static std::string StorePage(std::string_view applicationId) {
        return std::string(StoreHost) + "/store/apps/details?id=" + UrlEncode(applicationId);
    }

    // --- Launch counter and rating ---
    static constexpr std::string_view AppLaunchCounterKey = "cntAL54389";
    static constexpr std::string_view RatedKey = "Rated554";
    /// Only the presence of the key is ever read; the value just has to be neither 0 nor 1.
    static constexpr int RatedValue = 554;

    // --- Cross-promotion ---
    /// 1 once the player has pressed the promotion button.
    static constexpr std::string_view CrossPromoPressedKey = "adsPelmar";
    static constexpr std::string_view CrossPromoEvent = "CrossPromo";

    // --- Keys of the menus, players and language (the components keep them as fields too) ---
    static constexpr std::string_view MaxWinLevelKey = "MaxWinLevel";
    static constexpr std::string_view StartCountKey = "gui493";
    static constexpr std::string_view MenuRatedKey = "Rated";
    static constexpr std::string_view MusicVolumeKey = "MusicVolume";
    static constexpr std::string_view SoundVolumeKey = "SoundVolume";
    static constexpr std::string_view LanguageKey = "my_language";
    /// Level starts above this many let the menu show ads around a level.
    static constexpr int AdsStartCountThreshold = 5;
    static constexpr std::string_view LevelFileFolder = "DataFile";
    static constexpr std::string_view LevelFileName = "MapDataBrelo2.dat";

    // --- Ad network (the network's published test ids: no live account is billed) ---
    static constexpr std::string_view AdmobAppId = "ca-app-pub-3940256099942544~3347511713";
    static constexpr std::string_view AdUnitIdBanner = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view AdUnitIdInterstitial =
        "ca-app-pub-3940256099942544/1033173712";
    /// Empty: the rewarded video is switched off.
    static constexpr std::string_view AdUnitIdRewarded = "";
    static constexpr BannerPosition AdBannerPosition = BannerPosition::Bottom;
    static constexpr bool IsRewardedVideoIntegrated = false;
    /// The ad partner the consent notice names: the network this build shows ads from (the
    /// desktop's sandbox network; a phone build names its network here).
    static constexpr std::string_view AdPartnerName = "Sandbox Ad Network";

    // --- Consent and ad pacing ---
    static constexpr std::string_view TrackingKey = "TrackingKey542534";
    /// The stored answer's markers: neither 0, 1 nor -1, so that no stray value reads as one.
    static constexpr int TrackingValueEnabled = 542531;
    static constexpr int TrackingValueDisabled = 542530;
    static constexpr std::string_view CntInterst = "cntInt423";
    /// Interstitial requests before this count (after increasing it) show nothing.
    static constexpr int CntInterstMinValue = 5;

    // --- IP country lookup ---
    /// Base addresses (scheme and host, optional port) of the three geolocation services.
    static constexpr std::string_view LocationService1 = "https://ipcountry.torvane.games";
    static constexpr std::string_view LocationService2 = "https://ipinfo.io";
    static constexpr std::string_view LocationService3 = "https://api.ipstack.com";
    /// Service 3's access key: none built in (the service then fails cleanly).
    static constexpr std::string_view LocationServiceKey = "";

    /// A service's base address: GLIMMET_LOCATION_SERVICE_<n> when set and not empty, else the
    /// constant; "" for a service number other than 1 to 3. A trailing "/" is dropped.
    static std::string LocationServiceBase(int serviceNumber) {
        std::string_view fallback;
        const char* variable = nullptr;
        switch (serviceNumber) {
        case 1:
            fallback = LocationService1, variable = "GLIMMET_LOCATION_SERVICE_1";
            break;
        case 2:
            fallback = LocationService2, variable = "GLIMMET_LOCATION_SERVICE_2";
            break;
        case 3:
            fallback = LocationService3, variable = "GLIMMET_LOCATION_SERVICE_3";
            break;
        default:
            return {};
        }
        std::string base = EnvironmentOr(variable, fallback);
        while (!base.empty() && base.back() == '/')
            base.pop_back();
        return base;
    }
    /// Service 3's access key: GLIMMET_LOCATION_KEY when set, else the constant. Never log it.
    static std::string LocationKey() {
        return EnvironmentOr("GLIMMET_LOCATION_KEY", LocationServiceKey);
    }

private:
    static std::string EnvironmentOr(const char* variable, std::string_view fallback) {
        const char* value = std::getenv(variable);
        return value && *value ? std::string(value) : std::string(fallback);
    }
};

} // namespace TorvaneSave
