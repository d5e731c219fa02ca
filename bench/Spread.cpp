#include "Spread.h"

#include <algorithm>
#include <cstdio>

namespace bench {

Spread spreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

std::string formatSpread(const Spread& spread, int decimals) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f\u2013%.*f)", decimals, spread.median, decimals,
                  spread.min, decimals, spread.max);
    return text;
}

}  // namespace bench
