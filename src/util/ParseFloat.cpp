#include "util/ParseFloat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

// White space of the "C" locale's isspace.
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of a number text beyond the float range: an infinity when it is too large, zero when
// it is too small.
float OutOfRange(const char* begin, const char* end, std::chars_format format) {
    double wide = 0.0;
    if (std::from_chars(begin, end, wide, format).ec == std::errc()) {
        if (wide > static_cast<double>(std::numeric_limits<float>::max()))
            return std::numeric_limits<float>::infinity();
        return static_cast<float>(wide);
    }
    // Beyond the double range as well: the order of magnitude tells which way. It is the count of
    // digits before the point (leading zeros left out), or minus the zeros after the point, plus
    // the exponent, in decimal digits or, for hexadecimal, in bits.
    const bool hex = format == std::chars_format::hex;
    const long long perDigit = hex ? 4 : 1;
    const auto isDigit = [hex](char c) { return hex ? IsHexDigit(c) : (c >= '0' && c <= '9'); };
    const char* p = begin;
    while (p != end && *p == '0')
        ++p;
    long long magnitude = 0;
    for (; p != end && isDigit(*p); ++p)
        magnitude += perDigit;
    if (magnitude == 0 && p != end && *p == '.') {
        for (++p; p != end && *p == '0'; ++p)
            magnitude -= perDigit;
        if (p == end || !isDigit(*p))
            return 0.0f;  // only zeros
    }
    while (p != end && (isDigit(*p) || *p == '.'))
        ++p;
    if (p != end) {  // the exponent marker
        ++p;
        const bool negative = p != end && *p == '-';
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        long long exponent = 0;
        for (; p != end && *p >= '0' && *p <= '9'; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000LL);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
}

// An unsigned number at `begin` in the given format; `ok` is false when there is none.
struct Unsigned {
    float value = 0.0f;
    const char* end = nullptr;
    bool ok = false;
};

// Whether [begin, end) is an exponent as strtof reads it: an optional sign, then decimal digits only.
bool IsExponent(const char* begin, const char* end) {
    if (begin != end && (*begin == '+' || *begin == '-'))
        ++begin;
    if (begin == end)
        return false;
    for (; begin != end; ++begin)
        if (*begin < '0' || *begin > '9')
            return false;
    return true;
}

Unsigned ParseUnsigned(const char* begin, const char* end, std::chars_format format) {
    Unsigned result;
    if (begin == end || *begin == '+' || *begin == '-')
        return result;
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(begin, end, value, format);
    // libstdc++ 12 reads a hexadecimal exponent with two signs ("1p+-4"); strtof stops before it.
    if (ec != std::errc::invalid_argument) {
        const std::string_view read(begin, static_cast<std::size_t>(ptr - begin));
        const auto marker = read.find_first_of(format == std::chars_format::hex ? "pP" : "eE");
        if (marker != std::string_view::npos && !IsExponent(begin + marker + 1, ptr)) {
            const auto again = std::from_chars(begin, begin + marker, value, format);
            ptr = again.ptr;
            ec = again.ec;
        }
    }
    if (ec == std::errc::invalid_argument)
        return result;
    // "nan(chars)": libstdc++ 12 stops after "nan" for some of them; strtof also reads the
    // parenthesised letters, digits and underscores.
    if (std::isnan(value) && ptr - begin == 3 && ptr != end && *ptr == '(') {
        const char* close = ptr + 1;
        while (close != end && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_'))
            ++close;
        if (close != end && *close == ')')
            ptr = close + 1;
    }
    result.ok = true;
    result.end = ptr;
    if (ec == std::errc::result_out_of_range)
        value = OutOfRange(begin, ptr, format);
    result.value = value;
    return result;
}

}  // namespace

LeadingFloat ParseLeadingFloat(std::string_view text) {
    const char* const start = text.data();
    const char* const end = start + text.size();
    const char* p = start;
    while (p != end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    Unsigned number;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        ((end - p >= 3 && IsHexDigit(p[2])) || (end - p >= 4 && p[2] == '.' && IsHexDigit(p[3])))) {
        number = ParseUnsigned(p + 2, end, std::chars_format::hex);
    }
    if (!number.ok)
        number = ParseUnsigned(p, end, std::chars_format::general);
    if (!number.ok)
        return {};
    return {negative ? -number.value : number.value, static_cast<std::size_t>(number.end - start)};
}
