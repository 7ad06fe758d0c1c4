#pragma once
// Reading a number from the start of a text as the C library's strtof does in the "C" locale,
// whatever the process locale is: leading white space, an optional sign, decimal or "0x"
// hexadecimal digits, "inf", "infinity" and "nan". Values beyond the float range become
// infinities; values too small become zero.
#include <cstddef>
#include <string_view>

struct LeadingFloat {
    float value = 0.0f;
    std::size_t consumed = 0;  // characters read; 0 when the text does not start with a number
};

[[nodiscard]] LeadingFloat ParseLeadingFloat(std::string_view text);
