// The grid tools library as the console sees it: loaded from the program folder by name and
// its entry points resolved by name. Loaded once for the whole run.
#pragma once

#include <QString>

#include "gridtools/GridToolsApi.h"

namespace kvrtest {

struct GridToolsLibrary {
    SortDBGridBIniFn sort = nullptr;
    FindByDBGridExBIniFn find = nullptr;
    FilterByDBGridBIniFn filter = nullptr;
    GridReportIniFn report = nullptr;
    RunSelectGridFn selectGrid = nullptr;
    RunMySelectFn mySelect = nullptr;
    QString error;  // why loading or resolving failed

    bool complete() const;
    // Fails the current test when the library or one of its entry points is missing.
    static const GridToolsLibrary& get();
};

}  // namespace kvrtest
