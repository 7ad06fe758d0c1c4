#pragma once
// a * b + c rounded once, to the nearest float, in plain double arithmetic: the same bits on every
// compiler and C library, and no FMA instruction needed (players' processors may lack it, and
// MinGW's fmaf is not correctly rounded).

// NaN and infinities come out as std::fma gives them.
[[nodiscard]] float FusedMultiplyAdd(float a, float b, float c);
