#include "comunits/uSearchFields.h"

#include <algorithm>

#include "db/Query.h"

namespace comunits {

int TSearchFields::StartOf(const db::Query& dataSet) const {
    const auto found = FFields.constFind(&dataSet);
    return found == FFields.cend() ? 0 : std::max(dataSet.fieldIndex(*found), 0);
}

void TSearchFields::Remember(const db::Query& dataSet, int column) {
    if (column >= 0 && column < dataSet.fieldCount()) {
        FFields.insert(&dataSet, dataSet.field(column).name());
    }
}

}  // namespace comunits
