// Loads DudEravLibs from KVR_BIN_DIR with QLibrary, as the console does.
#include "GridToolsLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLibrary>

namespace kvrtest {

namespace {

// Fn is deduced from the member passed as target, so the address is cast to whatever type that
// member declares. Misses are appended to error, so one failure message lists each absent entry
// point.
template <typename Fn>
void resolve(QLibrary& library, const char* name, Fn& target, QString& error) {
    target = reinterpret_cast<Fn>(library.resolve(name));
    if (target == nullptr) {
        error += QStringLiteral("missing entry point %1; ").arg(QLatin1String(name));
    }
}

GridToolsLibrary load() {
    GridToolsLibrary tools;
    const QString bin = qEnvironmentVariable("KVR_BIN_DIR");
    // The name carries no prefix or suffix because QLibrary tries the platform's own.
    static QLibrary library(QDir(bin).filePath(QStringLiteral("DudEravLibs")));
    // On failure the function pointers stay null, which is how complete() detects it.
    if (!library.load()) {
        tools.error = library.errorString();
        return tools;
    }
    resolve(library, "_SortDBGridBIni", tools.sort, tools.error);
    resolve(library, "_FindByDBGridExBIni", tools.find, tools.error);
    resolve(library, "_FilterByDBGridBIni", tools.filter, tools.error);
    resolve(library, "GridReportIni", tools.report, tools.error);
    resolve(library, "RunSelectGrid", tools.selectGrid, tools.error);
    resolve(library, "RunMySelect", tools.mySelect, tools.error);
    return tools;
}

}  // namespace

bool GridToolsLibrary::complete() const {
    return sort && find && filter && report && selectGrid && mySelect;
}

const GridToolsLibrary& GridToolsLibrary::get() {
    // Loading happens once, but the check below runs on each call, so a later test that asks for
    // the library fails too. ADD_FAILURE does not stop the test; only an ASSERT on complete()
    // does.
    static const GridToolsLibrary tools = load();
    if (!tools.complete()) {
        ADD_FAILURE() << "DudEravLibs: " << tools.error.toStdString();
    }
    return tools;
}

}  // namespace kvrtest
