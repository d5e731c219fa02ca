// Median, least and greatest of a benchmark's runs.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
};

// The median of an even count is the mean of the middle two; an empty list gives zeros.
Spread spreadOf(std::vector<double> values);
// "12.3 (11.9–13.0)" with the given decimals.
std::string formatSpread(const Spread& spread, int decimals = 1);

}  // namespace bench
