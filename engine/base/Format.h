#pragma once
// Culture-invariant number formatting in the forms the game's texts use.
//
// Doubles are first taken to 15 significant decimal digits and floats to 7, as text formatting
// does, so that 0.15 shows as "0.2" with one decimal although its binary value lies just below
// 0.15. Integers are formatted exactly. Rounding for display is half away from zero. A result
// that rounds to zero never carries a minus sign. NaN and infinities read "NaN", "Infinity" and
// "-Infinity".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng::Format {

namespace detail {
template <typename T>
inline constexpr bool IS_INTEGER = std::is_integral_v<T> && !std::is_same_v<T, bool>;
std::string ThousandsInteger(int64_t value, int decimals);
std::string FixedInteger(int64_t value, int decimals);
}  // namespace detail

/// Thousands separators and `decimals` fixed decimals: 1234567 -> "1,234,567" ("{0:n0}", "#,##0"),
/// (1234.5, 2) -> "1,234.50" ("{0:n2}").
std::string Thousands(double value, int decimals = 0);
std::string Thousands(float value, int decimals = 0);
template <typename T, std::enable_if_t<detail::IS_INTEGER<T>, int> = 0>
std::string Thousands(T value, int decimals = 0) {
    return detail::ThousandsInteger(static_cast<int64_t>(value), decimals);
}
/// Fixed decimals, rounded half away from zero: (2.25, 1) -> "2.3"; ("{0:0.0}", "{0:0.}").
/// A negative `decimals` counts as 0.
std::string Fixed(double value, int decimals);
std::string Fixed(float value, int decimals);
template <typename T, std::enable_if_t<detail::IS_INTEGER<T>, int> = 0>
std::string Fixed(T value, int decimals) {
    return detail::FixedInteger(static_cast<int64_t>(value), decimals);
}
/// Up to `maxDecimals` decimals, trailing zeros dropped ("#.##"): 2.5 -> "2.5", 2.0 -> "2", 0.5 -> ".5".
/// Zero reads "0" (the bare pattern would leave the text empty).
std::string OptionalDecimals(double value, int maxDecimals);
std::string OptionalDecimals(float value, int maxDecimals);
template <typename T, std::enable_if_t<detail::IS_INTEGER<T>, int> = 0>
std::string OptionalDecimals(T value, int /*maxDecimals*/) {
    return detail::FixedInteger(static_cast<int64_t>(value), 0);
}
/// Zero padded to at least `digits` digits ("00", "0000"): (7, 2) -> "07", (-7, 2) -> "-07".
std::string ZeroPad(int64_t value, int digits);
/// Plain decimal of a 64-bit integer.
std::string Integer(int64_t value);
/// Round half to even at `decimals` places (of the 15-digit decimal value): (12.5, 0) -> 12,
/// (13.5, 0) -> 14, (2.675, 2) -> 2.68. A negative `decimals` rounds to tens, hundreds, ...
double RoundHalfEven(double value, int decimals);
/// Shortest text that reads back as the same value: "1.5", "0.1", "1e+20", "1e-05".
std::string Shortest(double value);
std::string Shortest(float value);

/// A number written with a custom pattern, as content gives them ("#,##0", "0.0", "#.##", "00",
/// "0%", "$#,##0.00;($#,##0.00);Zero"): '0' a digit always shown, '#' a digit shown when
/// significant, '.' the decimal point, ',' between digits groups thousands (and right before the
/// point divides by 1000), '%' multiplies by 100, '\' escapes a character, text in quotes is
/// literal, other characters are literal; up to three ';' sections for positive, negative
/// (written without a sign) and zero values.
std::string Pattern(double value, std::string_view pattern);
std::string Pattern(float value, std::string_view pattern);
std::string PatternInteger(int64_t value, std::string_view pattern);
template <typename T, std::enable_if_t<detail::IS_INTEGER<T>, int> = 0>
std::string Pattern(T value, std::string_view pattern) {
    return PatternInteger(static_cast<int64_t>(value), pattern);
}

/// One argument of Compose: a number or a text. Transient: it may refer to the caller's string,
/// so build it only in the argument list of the call.
class Arg {
public:
    enum class Kind { Integer, Float, Double, Text };
    template <typename T, std::enable_if_t<detail::IS_INTEGER<T>, int> = 0>
    Arg(T v) : m_kind(Kind::Integer), m_int(static_cast<int64_t>(v)) {}
    Arg(bool v) : m_kind(Kind::Text), m_text(v ? "True" : "False") {}
    Arg(float v) : m_kind(Kind::Float), m_double(v) {}
    Arg(double v) : m_kind(Kind::Double), m_double(v) {}
    Arg(std::string_view v) : m_kind(Kind::Text), m_text(v) {}
    Arg(const char* v) : m_kind(Kind::Text), m_text(v ? v : "") {}
    Arg(const std::string& v) : m_kind(Kind::Text), m_text(v) {}

    Kind GetKind() const { return m_kind; }
    int64_t IntegerValue() const { return m_int; }
    double DoubleValue() const { return m_double; }
    std::string_view Text() const { return m_text; }

private:
    Kind m_kind;
    int64_t m_int = 0;
    double m_double = 0.0;
    std::string_view m_text;
};

/// Fills placeholders "{index[,alignment][:format]}" with the arguments: "Level {0}",
/// "{0:0.0} ms ({1:0.} fps)", "{0:n0}", "{0,5}". Formats: N/n (thousands, default 2 decimals),
/// F/f (fixed, default 2), D/d (zero padded integers), G/g or none (plain), otherwise a custom
/// Pattern. "{{" and "}}" are literal braces. A placeholder that is malformed or names a missing
/// argument is kept as written, so the fault shows in the text.
std::string Compose(std::string_view format, std::initializer_list<Arg> args);

}  // namespace eng::Format
