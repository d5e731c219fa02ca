// The order text a data set sorts by: field names separated by ", ", each followed by " DESC"
// when descending ("CLIENT_NAME, CREATED DESC"). The empty text is the default order.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "gridtools/GridToolsApi.h"

namespace duderav {

struct SortKey {
    int field = -1;
    bool descending = false;
};

class SortOrderText {
public:
    static QString build(const gridtools::IDataSet& dataSet, const std::vector<SortKey>& keys);
    // Reads back an order made of the given fields (names compared without regard to case,
    // ASC allowed); empty optional for anything else.
    static std::optional<std::vector<SortKey>> parse(const gridtools::IDataSet& dataSet,
                                                     const QString& order,
                                                     const std::vector<int>& fields);
};

}  // namespace duderav
