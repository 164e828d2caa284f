/*
 * Reads numbers from environment variables and checks them against a range. EnvInteger and EnvReal
 * each pass their parser to FromEnvironment, which returns the parsed value or logs a warning and
 * returns the fallback. The parsers write their output only on success. The fallback is not
 * checked against min and max.
 */
#include "engine/core/EnvNumber.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {
namespace {

template <typename Number> std::string Text(Number n) {
    if constexpr (std::is_floating_point_v<Number>) {
        char buffer[64];
        // Without a precision, to_chars gives the shortest text that reads back as the same value:
        // 0.1 prints as 0.1, where to_string would give 0.100000.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
        return std::string(buffer, ec == std::errc() ? end : buffer);
    } else {
        return std::to_string(n);
    }
}

template <typename Number>
Number FromEnvironment(const char* name, Number fallback, Number min, Number max,
                       bool (*parse)(std::string_view, Number, Number, Number*)) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    Number value{};
    if (parse(text, min, max, &value)) return value;
    Log::Warning(std::string(name) + "=\"" + text + "\" is not a number from " + Text(min) +
                 " to " + Text(max) + "; the default " + Text(fallback) + " is used");
    return fallback;
}

} // namespace

bool ParseInteger(std::string_view text, long long min, long long max, long long* value) {
    // from_chars takes a leading minus but no plus, so "+5" must lose its plus first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character it cannot use, so end must be checked too: "1.5"
    // stops at the point and fails.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    if (n < min || n > max) return false;
    *value = n;
    return true;
}

bool ParseReal(std::string_view text, double min, double max, double* value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    // from_chars accepts "nan", and NaN compares false with both bounds, so the range test alone
    // would let it through.
    if (!std::isfinite(n) || n < min || n > max) return false;
    *value = n;
    return true;
}

long long EnvInteger(const char* name, long long fallback, long long min, long long max) {
    return FromEnvironment<long long>(name, fallback, min, max, ParseInteger);
}

double EnvReal(const char* name, double fallback, double min, double max) {
    return FromEnvironment<double>(name, fallback, min, max, ParseReal);
}

} // namespace engine
