// Prints the CVT sweep of the DLL's build (tests/support/CvtSweep.h), for the Wine test to compare
// with the Linux build's bits.
#include "support/CvtSweep.h"

#include <cstdio>

int main() {
    std::fputs(CvtSweepReport().c_str(), stdout);
    return 0;
}
