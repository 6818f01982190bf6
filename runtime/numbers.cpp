// SPDX-License-Identifier: MIT
#include "runtime/numbers.h"

#include <cmath>

#include "runtime/runtime_error.h"

namespace intro {

std::int16_t round_to_int(long double x) {
    // Anything this far out cannot round into range; NaN fails the test as well.
    if (!(x > -65536.0L && x < 65536.0L))
        raise_error(ErrorCode::overflow);
    // Exact in extended precision and independent of the rounding mode: x - floor(x) is
    // exact for every x in range, so the halfway case is seen as it is.
    long double whole = floorl(x);
    const long double fraction = x - whole;
    if (fraction > 0.5L || (fraction == 0.5L && fmodl(whole, 2.0L) != 0.0L))
        whole += 1.0L;
    if (whole < -32768.0L || whole > 32767.0L)
        raise_error(ErrorCode::overflow);
    return static_cast<std::int16_t>(whole);
}

long double floor_real(long double x) {
    return floorl(x);
}

}  // namespace intro
