/*
 * Formats floating-point values as decimal text. ToDecimal collects the digits from std::to_chars
 * into a Decimal, and General or FixedFrom lays them out as shortest or fixed text. Rounding to
 * decimals therefore works on decimal digits, not on the binary value. NaN and the infinities have
 * no digits, so the public functions turn them into words before ToDecimal is called.
 */
#include "framework/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace QMX::NumberText {

namespace {

// 1234.5 has the digits 12345 and the scale 4; 0.005 has the digit 5 and the scale -2.
struct Decimal {
    bool negative = false;
    std::string digits;  // significant digits without leading or trailing zeros; none for 0
    int scale = 0;       // value = 0.digits * 10^scale
};

// precision < 0: shortest round-trip digits; otherwise that many significant digits.
template <class F>
Decimal ToDecimal(F value, int precision) {
    char buf[128];
    std::to_chars_result r = precision < 0
                                 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific)
                                 : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    Decimal d;
    size_t i = 0;
    if (!text.empty() && text[0] == '-') d.negative = true, i = 1;
    const size_t e = text.find('e');
    for (; i < e; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    int exponent = 0;
    // std::from_chars does not accept a leading plus, so it is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    // The scientific text has one digit before the point while Decimal has none, hence the extra
    // one.
    d.scale = exponent + 1;
    // Trailing zeros carry no information.
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits == "0") d.digits.clear(), d.scale = 0;
    return d;
}

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

std::string General(const Decimal& d, int minimumPrecision) {
    const int count = static_cast<int>(d.digits.size());
    const int maxDigits = std::max(count, minimumPrecision);
    int digPos = d.scale;
    bool scientific = false;
    // 0.0001 has the scale -3 and stays plain; 0.00001 has -4 and becomes "1E-05".
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    std::string out;
    if (d.negative) out.push_back('-');
    int next = 0;
    if (digPos > 0) {
        for (int i = 0; i < digPos; ++i) out.push_back(next < count ? d.digits[next++] : '0');
    } else {
        out.push_back('0');
    }
    if (next < count || digPos < 0) {
        out.push_back('.');
        for (; digPos < 0; ++digPos) out.push_back('0');
        while (next < count) out.push_back(d.digits[next++]);
    }
    if (scientific) {
        const int exponent = d.scale - 1;
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        const std::string e = std::to_string(std::abs(exponent));
        if (e.size() < 2) out.push_back('0');
        out += e;
    }
    return out;
}

std::string FixedFrom(Decimal d, int decimals) {
    decimals = std::max(decimals, 0);
    // Round half away from zero at the last kept decimal.
    const int kept = d.scale + decimals;
    // The first digit lies more than one place past the last kept decimal, so the value rounds to
    // zero, as 0.0005 does with two decimals.
    if (kept < 0) {
        d.digits = "0";
    } else if (kept < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[kept] >= '5';
        d.digits.resize(kept);
        if (up) {
            int i = kept - 1;
            while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
            if (i >= 0) {
                ++d.digits[i];
            } else {
                // The carry ran past the front: 9.995 is cut to 999, turns into 000, then 1000
                // with the scale 2, giving 10.00. With nothing kept, the same step takes 0.005 to
                // 0.01.
                d.digits.insert(d.digits.begin(), '1');
                ++d.scale;
            }
        }
        if (d.digits.empty()) d.digits = "0";
    }
    const auto digitAt = [&](int index) {
        return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    };
    std::string body;
    if (d.scale > 0) {
        for (int i = 0; i < d.scale; ++i) body.push_back(digitAt(i));
    } else {
        body.push_back('0');
    }
    if (decimals > 0) {
        body.push_back('.');
        for (int i = 0; i < decimals; ++i) body.push_back(digitAt(d.scale + i));
    }
    std::string out;
    // A value that rounds to zero loses its minus: -0.001 with two decimals gives "0.00".
    if (d.negative && body.find_first_not_of("0.") != std::string::npos) out.push_back('-');
    out += body;
    return out;
}

}  // namespace

std::string RoundTrip(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return General(ToDecimal(value, -1), 15);
}

std::string RoundTrip(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return General(ToDecimal(value, -1), 7);
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    // The double nearest to 1.005 lies slightly below it; fifteen digits restore 1005, so two
    // decimals give 1.01.
    return FixedFrom(ToDecimal(value, 15), decimals);
}

std::string Fixed(float value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Widening to double is exact; the cut to seven digits then makes 16777216 print as
    // 16777220.00 with two decimals.
    return FixedFrom(ToDecimal(static_cast<double>(value), 7), decimals);
}

}  // namespace QMX::NumberText
