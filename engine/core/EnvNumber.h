#pragma once
// Numbers from GLIMMET_* environment variables, all read one way.
#include <string_view>

namespace engine {

/// The whole number in the environment variable name, when it is set, not empty, a whole number
/// and within [min, max]; else fallback. A value that is not (text, a fraction, out of range)
/// gives one warning naming the variable, the range and the default used. Unset or empty: the
/// default, silently.
long long EnvInteger(const char* name, long long fallback, long long min, long long max);

/// As EnvInteger, for a real number (finite, within [min, max]).
double EnvReal(const char* name, double fallback, double min, double max);

/// The parsing alone: true when text is a whole number within [min, max] (then *value holds it).
bool ParseInteger(std::string_view text, long long min, long long max, long long* value);
/// True when text is a finite real number within [min, max].
bool ParseReal(std::string_view text, double min, double max, double* value);

} // namespace engine
