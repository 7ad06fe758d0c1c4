#include "util/FusedMultiplyAdd.h"

#include <bit>
#include <cmath>
#include <cstdint>

float FusedMultiplyAdd(float a, float b, float c) {
    // The product of two floats is exact in a double (24 + 24 significant bits of 53).
    const double product = static_cast<double>(a) * static_cast<double>(b);
    const double sum = product + static_cast<double>(c);
    if (!std::isfinite(sum) || sum == 0.0)
        return static_cast<float>(sum);
    // The sum's rounding error, exactly (two-sum).
    const double productPart = sum - static_cast<double>(c);
    const double cPart = sum - productPart;
    const double error = (product - productPart) + (static_cast<double>(c) - cPart);
    // Rounding the sum to odd (toward zero, low bit set when inexact) keeps enough of the exact
    // value that the one rounding to float below is the correct one.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(sum);
    if (error != 0.0 && (bits & 1u) == 0u) {
        const bool sumTooLarge = (sum > 0.0) == (error < 0.0);  // |sum| beyond the exact value
        bits = sumTooLarge ? bits - 1u : bits + 1u;
    }
    return static_cast<float>(std::bit_cast<double>(bits));
}
