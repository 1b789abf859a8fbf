#pragma once
// Number text: culture separators, the "N<d>" and "F<d>" formats, invariant
// parsing and the shortest round-trip text of floats.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct CultureInfo {
    std::string name;            // "" for the invariant culture
    std::string groupSeparator;  // UTF-8
    std::string decimalSeparator;
    std::string negativeSign = "-";

    static const CultureInfo& InvariantCulture();
    // A known culture by name ("de-DE", "fr-FR", ...; also the language alone, "de");
    // an unknown name gives the invariant culture with an error in the log.
    static const CultureInfo& GetCulture(const std::string& name);
    // The device's culture (invariant until set).
    static const CultureInfo& CurrentCulture();
    static void SetCurrentCulture(const std::string& name);
};

class NumberFormat {
public:
    // "N<d>" (group separators, d decimals, default 2), "F<d>" (no separators), "D" (whole
    // number); d in 0..15. Midpoints of the exact value round away from zero. An unknown
    // format logs an error and gives the round-trip text.
    static std::string Format(double value, const std::string& format, const CultureInfo& culture);
    static std::string Format(double value, const std::string& format) {
        return Format(value, format, CultureInfo::CurrentCulture());
    }
    static std::string N(double value, int decimals, const CultureInfo& culture = CultureInfo::CurrentCulture());

    // Shortest text that reads back to the same value, invariant culture: exponent form
    // ("1E+20", "1E-05") when the decimal exponent is at least 7 (float) or 15 (double), or
    // below -4; "NaN", "Infinity", "-Infinity".
    static std::string RoundTrip(float value);
    static std::string RoundTrip(double value);

    // Invariant integer: optional white space, an optional sign, digits, optional white space.
    static std::optional<int32_t> ParseInt(const std::string& text);
    static std::optional<int64_t> ParseLong(const std::string& text);
    // Invariant float: white space, sign, digits with one decimal point, an exponent;
    // "Infinity", "-Infinity", "NaN". No group separators. Out of range gives an infinity.
    static std::optional<double> ParseDouble(const std::string& text);
    static std::optional<float> ParseFloat(const std::string& text);
};

}  // namespace engine
