/*
 * Lower-cases a copy byte by byte with the one-character overload.
 */
#include "util/AsciiCase.h"

std::string ToLowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = ToLowerAscii(c);
    return result;
}
