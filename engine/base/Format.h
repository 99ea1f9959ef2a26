#pragma once
// Culture-invariant number formatting in the forms the game's texts use.
#include <cstdint>
#include <string>

namespace eng::Format {

/// Thousands separators, no decimals: 1234567 -> "1,234,567" ("{0:n0}", "#,##0").
std::string Thousands(int64_t value);
/// Fixed decimals, rounded half away from zero as text formatting does: (2.25, 1) -> "2.3"; ("{0:0.0}", "{0:0.}").
std::string Fixed(double value, int decimals);
/// Up to `maxDecimals` decimals, trailing zeros dropped ("#.##"): 2.5 -> "2.5", 2.0 -> "2", 0.5 -> ".5".
std::string OptionalDecimals(double value, int maxDecimals);
/// Zero padded to at least `digits` digits ("00", "0000"): (7, 2) -> "07", (-7, 2) -> "-07".
std::string ZeroPad(int64_t value, int digits);
/// Plain decimal of a 64-bit integer.
std::string Integer(int64_t value);
/// Round half to even at `decimals` places.
double RoundHalfEven(double value, int decimals);
/// Shortest round-trip text of a float/double ("1.5", "0.1", "1E+20" style is not used: "1e+20").
std::string Shortest(double value);

}  // namespace eng::Format
