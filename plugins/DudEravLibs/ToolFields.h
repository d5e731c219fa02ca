// Which fields of a data set each tool offers, read from the tags the console gives them.
//
// The console tags an eligible field 255 when it is a data field of the query and 252 when it
// is the mark column or a calculated field; 0 means "not offered". 255 carries the bits that
// 252 lacks (1 and 2), and those bits are what sorting needs: an order reaches the server as
// a column list, so only the query's own columns can be sorted on. Finding, filtering and the
// report work on the fetched rows and take every tagged field.
#pragma once

#include <QString>
#include <vector>

#include "gridtools/GridToolsApi.h"

namespace duderav {

class ToolFields {
public:
    // The bits a tag must carry for the field to be sortable on the server.
    static constexpr int kServerColumnBits = gridtools::kTagDataField & ~gridtools::kTagOtherField;

    static bool offered(const gridtools::IDataSet& dataSet, int field);
    static bool sortable(const gridtools::IDataSet& dataSet, int field);
    // Filterable: offered and of a type the filter language can compare.
    static bool filterable(const gridtools::IDataSet& dataSet, int field);

    static std::vector<int> searchFields(const gridtools::IDataSet& dataSet);
    static std::vector<int> sortFields(const gridtools::IDataSet& dataSet);
    static std::vector<int> filterFields(const gridtools::IDataSet& dataSet);
    // The columns of the report: the visible tagged fields in field order. A data set with no
    // tagged field at all (the related grid's, which the console does not tag) gives its
    // visible fields.
    static std::vector<int> reportFields(const gridtools::IDataSet& dataSet);

    // The label a dialog shows for a field: its display label, else its name.
    static QString label(const gridtools::IDataSet& dataSet, int field);
    static bool numeric(gridtools::FieldType type);
};

}  // namespace duderav
