#pragma once
// A CVT drive of 300 frames at 60 fps with the default CVT values, for throttles 0 to 1 in steps of
// 0.05: one line per throttle with a digest of every ratio written and the last ratio, in bits.
// The Linux build and the DLL's build (under Wine) must print the same lines: the file
// tests/wine/cvt-sweep-bits.txt.
#include <string>

[[nodiscard]] std::string CvtSweepReport();
