// Reading the request acceptance parameters' values.
#include "requests/uDRParams.h"

#include <cmath>
#include <limits>

namespace requests {

int ParamWholeDays(double value) {
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined; infinities are caught here too.
    const double whole = std::trunc(value);
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

// 1.9 truncates to 1 and counts as set; 0.99, 2 and NaN do not.
bool ParamIsSet(double value) {
    return ParamWholeDays(value) == 1;
}

double ParamPrice(double value) {
    return std::isnan(value) || value < 0 ? 0.0 : value;
}

}  // namespace requests
