/*
 * Pins down the exact text of two number formats: Fixed, with a set number of decimals, and
 * RoundTrip, with the fewest digits that read back as the same value.
 */
#include <gtest/gtest.h>

#include "framework/NumberText.h"

using namespace QMX::NumberText;

namespace {

TEST(NumberTextTest, FixedRoundsHalfAwayFromZeroAfterTheTypesDigits) {
    EXPECT_EQ(Fixed(0.125f, 2), "0.13");
    EXPECT_EQ(Fixed(2.675, 2), "2.68");  // 2.67499999... in binary, 2.675 in 15 digits
    EXPECT_EQ(Fixed(1.005, 2), "1.01");
    EXPECT_EQ(Fixed(-1.5f, 2), "-1.50");
    EXPECT_EQ(Fixed(-0.001f, 2), "0.00");
    // The carry runs through all digits and adds one in front.
    EXPECT_EQ(Fixed(9.999f, 2), "10.00");
    EXPECT_EQ(Fixed(0.0f, 2), "0.00");
    EXPECT_EQ(Fixed(123456.0f, 2), "123456.00");
    EXPECT_EQ(Fixed(0.004f, 2), "0.00");
    // The float nearest 0.005 lies slightly below it; rounding its short decimal form still gives
    // 0.01.
    EXPECT_EQ(Fixed(0.005f, 2), "0.01");
    // A tie goes up to 3, not to the even 2.
    EXPECT_EQ(Fixed(2.5, 0), "3");
}

TEST(NumberTextTest, RoundTripIsShortest) {
    EXPECT_EQ(RoundTrip(0.1), "0.1");
    EXPECT_EQ(RoundTrip(0.3f), "0.3");
    EXPECT_EQ(RoundTrip(1.234f), "1.234");
    // The sign of zero is kept here, whereas Fixed drops it.
    EXPECT_EQ(RoundTrip(-0.0), "-0");
    EXPECT_EQ(RoundTrip(0.0), "0");
    // Smallest and largest positive double; the exponent is written with "E" and an explicit sign.
    EXPECT_EQ(RoundTrip(5e-324), "5E-324");
    EXPECT_EQ(RoundTrip(1.7976931348623157e308), "1.7976931348623157E+308");
    EXPECT_EQ(RoundTrip(100.0), "100");
    EXPECT_EQ(RoundTrip(std::numeric_limits<double>::infinity()), "Infinity");
}

}  // namespace
