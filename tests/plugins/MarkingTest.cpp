// RunSelectGrid and RunMySelect: marking, unmarking and inverting the rows a list shows.
#include <gtest/gtest.h>

#include "GridToolsLibrary.h"
#include "SampleClients.h"
#include "ScriptedToolHost.h"

namespace {

using namespace kvrtest;

// Reads the stored rows rather than the view, giving one character per row in stored order, so a
// test also sees the marks of rows that a filter hides.
QString marks(const MemoryDataSet& dataSet) {
    QString result;
    for (int i = 0; i < dataSet.storedRowCount(); ++i) {
        result += dataSet.storedRow(i)[kMark].toString();
    }
    return result;
}

TEST(Marking, ModesSetEveryRowInOneBulkChange) {
    const auto& tools = GridToolsLibrary::get();
    ASSERT_TRUE(tools.complete());
    const struct {
        int mode;
        const char* expected;
    } cases[] = {
        {gridtools::kSelectAll, "+++++"},
        {gridtools::kUnselectAll, "-----"},
        {gridtools::kInvertSelection, "+-+-+"},  // the sample starts as -+-+-
        {2, "-+-+-"},                            // not a mode: nothing changes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScriptedToolHost host;
        auto clients = sampleClients(host);
        clients->setCurrentRow(2);
        MemoryGrid grid(clients.get());
        tools.selectGrid(&grid, c.mode, "RCHECK", 1);
        EXPECT_EQ(marks(*clients), c.expected);
        EXPECT_EQ(clients->currentRow(), 2);
        // Zero means each disableControls was paired with an enableControls, and the next check
        // allows one such pair for the whole run rather than one per row.
        EXPECT_EQ(clients->controlsDepth, 0);
        EXPECT_LE(clients->disableCalls, 1);
        EXPECT_TRUE(host.messages().empty());
    }
}

TEST(Marking, OnlyTheRowsThatPassTheFilter) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    // The view holds stored rows 1 and 3, both "+" at the start, so inverting them gives "-----".
    // Had the hidden rows been inverted as well, the result would be "+-+-+".
    clients->setView([](const MemoryDataSet::Row& row) { return row[kCity] == "Омск"; });
    MemoryGrid grid(clients.get());
    tools.selectGrid(&grid, gridtools::kInvertSelection, "RCHECK", 1);
    EXPECT_EQ(marks(*clients), "-----");  // rows 1 and 3 are in Omsk
}

TEST(Marking, RowsLeavingAFilterOnTheMarkAreNotSkipped) {
    // The list shows unmarked rows only (RCHECK = '-'): each row marked drops out of the view
    // and the next one takes its place.
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    clients->setView([](const MemoryDataSet::Row& row) { return row[kMark] == "-"; });
    ASSERT_EQ(clients->rowCount(), 3);
    MemoryGrid grid(clients.get());
    // The view starts as stored rows 0, 2 and 4. Marking row 0 shrinks it to 2 and 4, so a loop
    // that simply stepped on to position 1 would mark row 4 and never reach row 2, leaving
    // "++-++".
    tools.selectGrid(&grid, gridtools::kSelectAll, "RCHECK", 1);
    EXPECT_EQ(marks(*clients), "+++++");
    EXPECT_EQ(clients->rowCount(), 0);
    EXPECT_EQ(clients->controlsDepth, 0);
}

// Passed to the handlers as their untyped object pointer, so it must outlive the mySelect call
// that uses it. logBefore also compares dataSet with the one it is handed.
struct HandlerLog {
    MemoryDataSet* dataSet = nullptr;
    QStringList calls;  // "before 0 -" = before handler, current row 0, its mark then
};

// The handler is given no row number and takes it from currentRow(), so the library has to make a
// row current before calling. A "-" logged here for row 0 that turns into "+" in logAfter shows
// that the change fell between the two calls.
void logBefore(void* object, gridtools::IDataSet* dataSet) {
    auto* log = static_cast<HandlerLog*>(object);
    EXPECT_EQ(dataSet, log->dataSet);
    const int row = dataSet->currentRow();
    log->calls << QString("before %1 %2").arg(row).arg(dataSet->marked(row, "RCHECK") ? "+" : "-");
}

void logAfter(void* object, gridtools::IDataSet* dataSet) {
    auto* log = static_cast<HandlerLog*>(object);
    const int row = dataSet->currentRow();
    log->calls << QString("after %1 %2").arg(row).arg(dataSet->marked(row, "RCHECK") ? "+" : "-");
}

TEST(Marking, HandlersSeeEachRowBeforeAndAfterItsChange) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    // Starting on row 3, neither the first nor the last, makes the later check on the current row
    // meaningful: a walk that forgot to restore the position would not end here.
    clients->setCurrentRow(3);
    HandlerLog before{clients.get(), {}};
    HandlerLog after{clients.get(), {}};
    tools.mySelect(clients.get(), gridtools::kInvertSelection, &before, logBefore, &after, logAfter,
                   "RCHECK", 1);
    EXPECT_EQ(marks(*clients), "+-+-+");
    // Both logs run from row 0 to row 4, so the order of the walk is checked along with the marks.
    EXPECT_EQ(before.calls.join(", "),
              "before 0 -, before 1 +, before 2 -, before 3 +, before 4 -");
    EXPECT_EQ(after.calls.join(", "), "after 0 +, after 1 -, after 2 +, after 3 -, after 4 +");
    EXPECT_EQ(clients->currentRow(), 3);  // back where the operator was
    EXPECT_EQ(clients->controlsDepth, 0);

    // One handler, or none, works as well.
    HandlerLog only{clients.get(), {}};
    tools.mySelect(clients.get(), gridtools::kSelectAll, nullptr, nullptr, &only, logAfter,
                   "RCHECK", 1);
    EXPECT_EQ(marks(*clients), "+++++");
    // Rows 0, 2 and 4 were already "+" after the inversion, yet five calls are expected: the
    // handler runs for rows whose mark stays the same too.
    EXPECT_EQ(only.calls.size(), 5);
    tools.mySelect(clients.get(), gridtools::kUnselectAll, nullptr, nullptr, nullptr, nullptr,
                   "RCHECK", 1);
    EXPECT_EQ(marks(*clients), "-----");
}

TEST(Marking, NothingToMarkDoesNothing) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    MemoryGrid grid(clients.get());
    // fieldOf returns -1 for this name, and setMarked does not check for that before indexing, so
    // the library must find out that the field is absent before it touches a row.
    tools.selectGrid(&grid, gridtools::kSelectAll, "NO_SUCH_FIELD", 1);
    EXPECT_EQ(marks(*clients), "-+-+-");
    tools.selectGrid(&grid, gridtools::kSelectAll, nullptr, 1);  // the usual mark column
    EXPECT_EQ(marks(*clients), "+++++");

    // With no rows there is nothing to walk, but controls that were disabled must still be enabled
    // again.
    auto empty = emptyClients(host);
    MemoryGrid emptyGrid(empty.get());
    tools.selectGrid(&emptyGrid, gridtools::kInvertSelection, "RCHECK", 1);
    EXPECT_EQ(empty->controlsDepth, 0);
    // A grid without a data set, a null grid and a null data set must each return quietly, without
    // a message to the operator.
    MemoryGrid noDataSet(nullptr);
    tools.selectGrid(&noDataSet, gridtools::kSelectAll, "RCHECK", 1);
    tools.selectGrid(nullptr, gridtools::kSelectAll, "RCHECK", 1);
    tools.mySelect(nullptr, gridtools::kSelectAll, nullptr, nullptr, nullptr, nullptr, "RCHECK", 1);
    EXPECT_TRUE(host.messages().empty());
}

}  // namespace
