// The search of the find dialog: the next (or previous) row whose display text of a field
// holds a text, letter case ignored, going round the end of the list.
#pragma once

#include <QString>

#include "gridtools/GridToolsApi.h"

namespace duderav {

class RowSearch {
public:
    struct Result {
        int row = -1;          // -1: nowhere
        bool wrapped = false;  // went past the last (or first) row to find it
    };

    // Starts after the current row (before it, going back) and ends on the current row itself,
    // so a value held only by the current row is still found.
    static Result find(const gridtools::IDataSet& dataSet, int field, const QString& text,
                       bool forward);
};

}  // namespace duderav
