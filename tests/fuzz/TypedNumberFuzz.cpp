// The typed-number parse: the leading-number reader agrees with the C library's strtof in the "C"
// locale (value and characters read), and a typed number, when accepted, is not a NaN.
#include "FuzzSupport.h"

#include "ui/Keyboard.h"
#include "util/ParseFloat.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<float> typed = ParseTypedFloat(text);
    if (typed)
        FUZZ_CHECK(!std::isnan(*typed), "an accepted number is not a NaN");

    // strtof stops at the first NUL; compare on the text up to it.
    const std::string terminated(text.substr(0, text.find('\0')));
    const LeadingFloat ours = ParseLeadingFloat(terminated);
    char* end = nullptr;
    const float expected = std::strtof(terminated.c_str(), &end);
    const auto consumed = static_cast<std::size_t>(end - terminated.c_str());
    FUZZ_CHECK(ours.consumed == consumed, "reads as many characters as strtof");
    if (std::isnan(expected))
        FUZZ_CHECK(std::isnan(ours.value), "reads a NaN where strtof does");
    else
        FUZZ_CHECK(std::memcmp(&ours.value, &expected, sizeof expected) == 0, "reads the value strtof reads");
    return 0;
}
