// The sample list most cases use: a mark column, data fields of each type the tools treat
// apart, a calculated field, an untagged field and a hidden blob.
#pragma once

#include <memory>

#include "MemoryDataSet.h"

namespace kvrtest {

// Field positions of the sample list.
enum SampleField {
    kMark,    // RCHECK, tag 252
    kName,    // CLIENT_NAME, text
    kCity,    // CITY, text
    kAmount,  // AMOUNT, float
    kBorn,    // BORN, date
    kActive,  // ACTIVE, boolean
    kNote,    // CALC_NOTE, calculated (tag 252)
    kId,      // CLIENT_ID, tag 0: offered to no tool
    kPhoto,   // PHOTO, blob, hidden
    kCode,    // CODE, hidden with a tag (a national label)
};

std::unique_ptr<MemoryDataSet> sampleClients(gridtools::IToolHost& host);
// The same columns, no rows.
std::unique_ptr<MemoryDataSet> emptyClients(gridtools::IToolHost& host);

}  // namespace kvrtest
