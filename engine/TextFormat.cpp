/*
 * Turns numbers into text and back. Formatting goes through Format, which either rounds to fixed
 * decimals and applies a culture's separators, or falls back to the shortest text that reads back
 * as the same value. The parsers take no culture: the decimal point is '.', group separators are
 * refused, and bad input gives nullopt. Cultures are rows of one static table, and the current
 * culture is a pointer into it that an engine reset clears.
 */
#include "engine/TextFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"

namespace engine {

namespace {
const std::string kNbsp = "\xC2\xA0";        // no-break space
const std::string kNarrowNbsp = "\xE2\x80\xAF";  // narrow no-break space

// Row order matters: the first row is the invariant culture, and a bare language name resolves to
// its first listed country, so "en" gives en-US and "pt" gives pt-PT. The table is built once and
// never changes, which keeps references and g_current valid.
const std::vector<CultureInfo>& Cultures() {
    static const std::vector<CultureInfo> c = {
        {"", ",", ".", "-"},          {"en-US", ",", ".", "-"},      {"en-GB", ",", ".", "-"},
        {"de-DE", ".", ",", "-"},     {"fr-FR", kNarrowNbsp, ",", "-"}, {"es-ES", ".", ",", "-"},
        {"es-MX", ",", ".", "-"},     {"it-IT", ".", ",", "-"},      {"pt-PT", kNbsp, ",", "-"},
        {"pt-BR", ".", ",", "-"},     {"ru-RU", kNbsp, ",", "-"},    {"pl-PL", kNbsp, ",", "-"},
        {"ja-JP", ",", ".", "-"},     {"ko-KR", ",", ".", "-"},      {"zh-CN", ",", ".", "-"},
        {"nb-NO", kNbsp, ",", "-"},   {"sv-SE", kNbsp, ",", "-"},    {"de-CH", "\xE2\x80\x99", ".", "-"},
    };
    return c;
}

// Null stands for the invariant culture; otherwise it points into the static table, so nothing is
// owned or freed here.
const CultureInfo* g_current = nullptr;
// Exists for its initializer, which registers the reset hook during static initialization.
const bool g_hooked = [] {
    EngineReset::Register("CultureInfo", [] { g_current = nullptr; });
    return true;
}();

// A fixed ASCII set, independent of locale; the no-break spaces used as group separators are not
// trimmed.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so bytes of UTF-8 text must pass
    // through unsigned char.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Fixed text of |v| with the given decimals; midpoints round away from zero.
std::string FixedDigits(double v, int decimals) {
    v = std::fabs(v);
    // Room for the longest double: 309 integer digits, the point, decimals + 40 fraction digits
    // and the terminator. The value must be finite, since "inf" and "nan" have no point to split
    // at; Format returns earlier for those.
    std::vector<char> buf(360 + decimals + 40);
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals + 40, v);
    std::string s(buf.data());
    const size_t dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1);
    // printf may round exact ties to even, so 40 extra digits are printed and the first dropped
    // one decides. 0.125 with 2 decimals keeps "012", sees '5' and becomes 0.13.
    const bool up = frac[static_cast<size_t>(decimals)] >= '5';
    std::string digits = intPart + frac.substr(0, static_cast<size_t>(decimals));
    if (up) {
        // The carry runs over integer and fraction digits as one string: 9.996 with 2 decimals
        // gives "999", then "000", then "1000".
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) ++digits[i];
        else digits.insert(digits.begin(), '1');
    }
    // Counted from the right because a carry may have added an integer digit: "1000" with 2
    // decimals splits into "10.00".
    const size_t intLen = digits.size() - static_cast<size_t>(decimals);
    return decimals > 0 ? digits.substr(0, intLen) + "." + digits.substr(intLen) : digits;
}

// Expects bare digits without a sign. A separator goes in wherever the digits left are a multiple
// of three: "1234567" is split before '2' and before '5'.
std::string Group(const std::string& intDigits, const std::string& sep) {
    std::string out;
    const size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += intDigits[i];
    }
    return out;
}

// Takes the shortest round-trip digits from to_chars and lays them out again. maxDigits does not
// limit precision; it only sets where exponent notation starts.
template <class T>
std::string Shortest(T v, int maxDigits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    bool neg = false;
    if (s[0] == '-') {
        neg = true;
        s = s.substr(1);
    }
    const size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    const int exp = std::stoi(s.substr(e + 1));
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Position of the decimal point relative to the first digit: 12.5 is 1.25e+01, so digPos is 2
    // and the digits "125" split after "12".
    const int digPos = exp + 1;
    std::string out = neg ? "-" : "";
    // With maxDigits 7, 1234567 stays plain while 12345678 becomes 1.2345678E+07. At the small end
    // 0.0001 has digPos -3 and stays plain, while 0.00001 becomes 1E-05.
    if (digPos > maxDigits || digPos < -3) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        const int ae = std::abs(exp);
        out += exp < 0 ? "E-" : "E+";
        if (ae < 10) out += "0";
        out += std::to_string(ae);
    } else if (digPos <= 0) {
        out += "0." + std::string(static_cast<size_t>(-digPos), '0') + digits;
    } else {
        const size_t ip = static_cast<size_t>(digPos);
        if (digits.size() <= ip) out += digits + std::string(ip - digits.size(), '0');
        else out += digits.substr(0, ip) + "." + digits.substr(ip);
    }
    return out;
}

// Reads an integer; nullopt when malformed or out of range.
template <class T>
std::optional<T> ParseInteger(const std::string& text) {
    const std::string s = Trim(text);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= s.size()) return std::nullopt;
    // from_chars rejects a leading '+', so it is dropped. The minus is put back before conversion
    // because the lowest value has no positive counterpart: -2147483648 fits int32_t, 2147483648
    // does not.
    std::string digits = (neg ? "-" : "") + s.substr(i);
    // The set admits '-' for the restored sign, so a second one, as in "--5", needs its own
    // search.
    if (digits.find_first_not_of("-0123456789") != std::string::npos || s.find('-', i) != std::string::npos)
        return std::nullopt;
    T v{};
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
    return v;
}

// Unlike ParseInteger, out-of-range input is not a failure: it yields infinity or zero with the
// sign kept. Also accepts the "Infinity", "NaN" and "-0" that Shortest writes, the words in any
// case.
template <class T>
std::optional<T> ParseReal(const std::string& text) {
    const std::string s = Trim(text);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    const std::string rest = Lower(s.substr(i));
    if (rest == "infinity") return neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    if (rest == "nan") return std::numeric_limits<T>::quiet_NaN();
    // digits [. digits] [e [sign] digits]
    size_t j = i, intDigits = 0, fracDigits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++intDigits;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return std::nullopt;
    const size_t mantEnd = j;
    long expValue = 0;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        ++j;
        bool eneg = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) eneg = s[j++] == '-';
        size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            // Further digits are consumed but ignored once the value reaches 100000, which keeps
            // it below a million and prevents overflow.
            if (expValue < 100000) expValue = expValue * 10 + (s[j] - '0');
            ++j, ++expDigits;
        }
        if (expDigits == 0) return std::nullopt;
        if (eneg) expValue = -expValue;
    }
    if (j != s.size()) return std::nullopt;
    // Rebuilt without the sign and in one regular shape, so ".5" becomes "0.5e0" and "5." becomes
    // "5e0"; the range check below relies on the 'e' being there.
    std::string body = s.substr(i, mantEnd - i);
    if (body.front() == '.') body = "0" + body;
    if (body.back() == '.') body.pop_back();
    body += "e" + std::to_string(expValue);
    T v{};
    auto r = std::from_chars(body.data(), body.data() + body.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Decimal exponent of the leading significant digit decides: overflow or underflow.
        const size_t firstSig = body.find_first_not_of("0.");
        // lead is the power of ten just above the mantissa: "123.4e400" has lead 3, and 3 + 400 is
        // positive, so infinity; "0.001e-400" has lead -2, giving -402 and so zero.
        long lead = 0;
        const size_t dot = body.find('.');
        const size_t intEnd = dot == std::string::npos ? body.find('e') : dot;
        if (firstSig < intEnd) lead = static_cast<long>(intEnd - firstSig);
        else lead = -static_cast<long>(firstSig - intEnd - 1);
        v = lead + expValue > 0 ? std::numeric_limits<T>::infinity() : T(0);
    } else if (r.ec != std::errc() || r.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return neg ? -v : v;
}
}  // namespace

const CultureInfo& CultureInfo::InvariantCulture() { return Cultures().front(); }

// Ignores case and tries full names first. A listed language with an unlisted country, such as
// "fr-CA", matches neither pass and gets the invariant culture with an error logged.
const CultureInfo& CultureInfo::GetCulture(const std::string& name) {
    if (name.empty()) return InvariantCulture();
    const std::string want = Lower(name);
    for (const auto& c : Cultures())
        if (Lower(c.name) == want) return c;
    for (const auto& c : Cultures())  // the language alone: its first listed country
        if (!c.name.empty() && Lower(c.name.substr(0, c.name.find('-'))) == want) return c;
    Debug::LogError("CultureInfo: unknown culture \"" + name + "\"; using the invariant culture");
    return InvariantCulture();
}

const CultureInfo& CultureInfo::CurrentCulture() { return g_current ? *g_current : InvariantCulture(); }
void CultureInfo::SetCurrentCulture(const std::string& name) { g_current = &GetCulture(name); }

// Decimals outside 0 to 15 are caught by Format, which logs an error and returns the round-trip
// text.
std::string NumberFormat::N(double value, int decimals, const CultureInfo& culture) {
    return Format(value, "N" + std::to_string(decimals), culture);
}

// "N" groups the integer part, "F" does not, and both default to 2 decimals. 1234.5 as "N2" in
// de-DE gives "1.234,50".
std::string NumberFormat::Format(double value, const std::string& format, const CultureInfo& culture) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : culture.negativeSign + "Infinity";
    char kind = format.empty() ? 'G' : static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    int decimals = 2;
    if (format.size() > 1) {
        auto d = ParseInteger<int>(format.substr(1));
        if (!d || *d < 0 || *d > 15) kind = '?';
        else decimals = *d;
    }
    // An empty format or "G" lands here silently, with any precision after G unused. The text
    // returned uses '.' and '-' whatever the culture.
    if (kind != 'N' && kind != 'F') {
        if (kind != 'G') Debug::LogError("NumberFormat: unsupported format \"" + format + "\"");
        return RoundTrip(value);
    }
    std::string fixed = FixedDigits(value, decimals);
    const size_t dot = fixed.find('.');
    std::string intPart = fixed.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : fixed.substr(dot + 1);
    // Tested after rounding so that -0.001 with 2 decimals prints "0.00" without a minus sign.
    const bool zero = fixed.find_first_not_of("0.") == std::string::npos;
    std::string out = (value < 0 && !zero) ? culture.negativeSign : "";
    out += kind == 'N' ? Group(intPart, culture.groupSeparator) : intPart;
    if (decimals > 0) out += culture.decimalSeparator + frac;
    return out;
}

// 7 and 15 are the widest integer parts written without an exponent for each type.
std::string NumberFormat::RoundTrip(float v) { return Shortest(v, 7); }
std::string NumberFormat::RoundTrip(double v) { return Shortest(v, 15); }

std::optional<int32_t> NumberFormat::ParseInt(const std::string& t) { return ParseInteger<int32_t>(t); }
std::optional<int64_t> NumberFormat::ParseLong(const std::string& t) { return ParseInteger<int64_t>(t); }
std::optional<double> NumberFormat::ParseDouble(const std::string& t) { return ParseReal<double>(t); }
std::optional<float> NumberFormat::ParseFloat(const std::string& t) { return ParseReal<float>(t); }

}  // namespace engine
