// Bulk marking: mark, unmark or invert the selection mark of every row that passes the data
// set's filter.
#pragma once

#include <QString>

#include "gridtools/GridToolsApi.h"

namespace duderav {

// A handler of RunMySelect with the object it is called for.
struct MarkHandler {
    void* object = nullptr;
    gridtools::SelectHandler call = nullptr;
};

class RowMarker {
public:
    // Does nothing for an unknown mode or a data set without the mark field. With handlers the
    // data set stands on each row while they run (they see the row as the current one) and
    // returns to its row afterwards.
    static void run(gridtools::IDataSet& dataSet, int mode, const QString& markField,
                    MarkHandler before = {}, MarkHandler after = {});
};

}  // namespace duderav
