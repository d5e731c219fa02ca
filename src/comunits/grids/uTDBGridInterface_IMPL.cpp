/*
 * Turns the calls of the grid interface into calls on a TDBGrid and its query, and the widget's
 * signals and events back into calls of the stored handlers. The widget is held by a guarded
 * pointer, so once it is gone the getters fall back to empty values or the last query. The
 * connected lambdas read the handler members at the time of the event, so a handler can be
 * replaced or emptied without connecting again. The bulk marks go through a library view of the
 * query, which is kept until the query changes.
 */
#include "comunits/grids/uTDBGridInterface_IMPL.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "comunits/uAssert.h"
#include "comunits/uChkCount.h"
#include "comunits/uDudEravLibInt.h"
#include "comunits/uMarkColumn.h"
#include "comunits/widgets/TDBGrid.h"
#include "db/Field.h"
#include "db/Macro.h"
#include "db/Query.h"

namespace comunits {
namespace {

// The mark operations name this field whatever mark field name the grid keeps.

// The handlers of the library's select with events: an object and a function of it.
struct MarkTrampoline {
    // May be empty, since the callers of the Ex methods need not supply both handlers.
    IDBGrid::MarkEvent event;
    db::Query* dataSet;
    // Has the plain function form the library calls, with self being the address of a
    // MarkTrampoline. The library's own data set is ignored; the handler gets the query stored
    // beside it.
    static void Call(void* self, gridtools::IDataSet* /*dataSet*/) {
        const auto* t = static_cast<MarkTrampoline*>(self);
        if (t->event && t->dataSet) {
            t->event(*t->dataSet);
        }
    }
};

}  // namespace

TDBGridIntObj::TDBGridIntObj(TDBGrid* grid) : TGridInterfaced(grid), FGrid(grid) {
    Assert(grid != nullptr, "TDBGridIntObj.Create: Grid = nil");
    // The starting point for DataSetChanged, which reports only a query that differs from this
    // one.
    FDataSet = grid->query();
    FQueryConnection = connect(grid, &TDBGrid::queryChanged, this,
                               [this](db::Query* dataSet) { DataSetChanged(dataSet); });
    grid->installEventFilter(this);
}

TDBGridIntObj::~TDBGridIntObj() {
    // QObject would cut these connections too, but only after the handler members that the lambdas
    // read have been destroyed.
    disconnect(FQueryConnection);
    disconnect(FClickConnection);
    disconnect(FKeyConnection);
    if (FGrid) {
        FGrid->removeEventFilter(this);
        // The drawer captures this object and must not outlive it; a drawer set by somebody else
        // is left in place.
        if (FDrawHooked) {
            FGrid->setCellDrawer({});
        }
    }
}

TDBGrid* TDBGridIntObj::Grid() const {
    return FGrid;
}

int TDBGridIntObj::GetColCount() {
    return FGrid && FGrid->model() ? FGrid->model()->columnCount() : 0;
}

QString TDBGridIntObj::GetColTitle(int index) {
    return FGrid && FGrid->model()
               ? FGrid->model()->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString()
               : QString();
}

int TDBGridIntObj::GetColWidth(int index) {
    return FGrid ? FGrid->columnWidth(index) : 0;
}

db::Field* TDBGridIntObj::GetColField(int index) {
    return FGrid ? FGrid->fieldAt(index) : nullptr;
}

bool TDBGridIntObj::GetColVisible(int index) {
    // The range is tested here so that an index without a column never counts as visible.
    return FGrid && index >= 0 && index < GetColCount() && !FGrid->isColumnHidden(index);
}

// The options are read from the widget each time, not stored, so changes made directly on the grid
// show up. Titles, GridLines and RowSelect together give 0x0002 + 0x0008 + 0x0020 = 0x002A.
TGridOptions TDBGridIntObj::GetOptions() {
    TGridOptions options;
    if (!FGrid) {
        return options;
    }
    const QPalette& p = FGrid->palette();
    options.setFlag(TGridOption::Editing,
                    FGrid->editTriggers() != QAbstractItemView::NoEditTriggers);
    // isHidden tells whether the header was switched off; isVisible would also be false while the
    // window is not yet shown.
    options.setFlag(TGridOption::Titles, !FGrid->horizontalHeader()->isHidden());
    options.setFlag(TGridOption::Indicator, !FGrid->verticalHeader()->isHidden());
    options.setFlag(TGridOption::GridLines, FGrid->showGrid());
    options.setFlag(TGridOption::Tabs, FGrid->tabKeyNavigation());
    options.setFlag(TGridOption::RowSelect,
                    FGrid->selectionBehavior() == QAbstractItemView::SelectRows);
    // The widget has no such property, so the option is read from the palette: both selection
    // colours must be the same with and without the focus. A style whose two colour groups already
    // agree therefore reads as having the option.
    options.setFlag(TGridOption::AlwaysShowSelection,
                    p.color(QPalette::Inactive, QPalette::Highlight) ==
                            p.color(QPalette::Active, QPalette::Highlight) &&
                        p.color(QPalette::Inactive, QPalette::HighlightedText) ==
                            p.color(QPalette::Active, QPalette::HighlightedText));
    options.setFlag(TGridOption::MultiSelect,
                    FGrid->selectionMode() == QAbstractItemView::MultiSelection ||
                        FGrid->selectionMode() == QAbstractItemView::ExtendedSelection);
    return options;
}

// Sets every option, so a bit left out is switched off. To change one, start from GetOptions:
// 0x002A with MultiSelect added is 0x00AA, while MultiSelect alone would also hide the titles and
// the lines.
void TDBGridIntObj::SetOptions(TGridOptions options) {
    if (!FGrid) {
        return;
    }
    // One bit stands for the whole set of triggers, so other triggers the grid had are replaced by
    // these three or by none.
    FGrid->setEditTriggers(options.testFlag(TGridOption::Editing)
                               ? QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
    FGrid->horizontalHeader()->setHidden(!options.testFlag(TGridOption::Titles));
    FGrid->verticalHeader()->setHidden(!options.testFlag(TGridOption::Indicator));
    FGrid->setShowGrid(options.testFlag(TGridOption::GridLines));
    FGrid->setTabKeyNavigation(options.testFlag(TGridOption::Tabs));
    FGrid->setSelectionBehavior(options.testFlag(TGridOption::RowSelect)
                                    ? QAbstractItemView::SelectRows
                                    : QAbstractItemView::SelectItems);
    FGrid->setSelectionMode(options.testFlag(TGridOption::MultiSelect)
                                ? QAbstractItemView::ExtendedSelection
                                : QAbstractItemView::SingleSelection);
    QPalette p = FGrid->palette();
    // Without the option the selection takes the style's colours for a grid without focus.
    const QPalette base = QApplication::palette(FGrid);
    const QPalette& source = options.testFlag(TGridOption::AlwaysShowSelection) ? p : base;
    const QPalette::ColorGroup from =
        options.testFlag(TGridOption::AlwaysShowSelection) ? QPalette::Active : QPalette::Inactive;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        // With the option, source is p itself; that works because the loop reads the active group
        // and writes the inactive one.
        p.setColor(QPalette::Inactive, role, source.color(from, role));
    }
    FGrid->setPalette(p);
}

// The drawer goes into the grid once, and only if the grid has none; otherwise the handler is just
// stored. Later calls merely exchange the handler.
void TDBGridIntObj::SetOnDrawCell(DrawCellEvent event) {
    FOnDrawCell = std::move(event);
    if (!FGrid || FDrawHooked || FGrid->cellDrawer()) {
        return;
    }
    FDrawHooked = true;
    FGrid->setCellDrawer([this](QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index, db::Field* field) {
        // Without a handler this is false, and the grid draws the cell its own way.
        return FOnDrawCell && FOnDrawCell(*this, painter, option, index, field);
    });
}

QFont TDBGridIntObj::GetFont() {
    return FGrid ? FGrid->font() : QFont();
}

void TDBGridIntObj::SetFont(const QFont& font) {
    if (FGrid) {
        FGrid->setFont(font);
    }
}

void TDBGridIntObj::SetOnCellClick(CellClickEvent event) {
    FOnCellClick = std::move(event);
    // Connected at the first handler and not in the constructor, where the virtual
    // ConnectCellClick would not reach a derived class's version.
    if (FGrid && !FClickConnection) {
        FClickConnection = ConnectCellClick();
    }
}

QMetaObject::Connection TDBGridIntObj::ConnectCellClick() {
    return connect(FGrid, &TDBGrid::cellClicked, this, [this](db::Field* field) {
        if (FOnCellClick) {
            FOnCellClick(*this, field);
        }
    });
}

void TDBGridIntObj::SetOnKeyDown(KeyDownEvent event) {
    FOnKeyDown = std::move(event);
    if (FGrid && !FKeyConnection) {
        FKeyConnection = connect(FGrid, &TDBGrid::gridKeyPressed, this, [this](QKeyEvent* e) {
            if (FOnKeyDown) {
                FOnKeyDown(*this, e);
            }
        });
    }
}

void TDBGridIntObj::SetOnResize(ResizeEvent event) {
    FOnResize = std::move(event);
}

bool TDBGridIntObj::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FGrid && event->type() == QEvent::Resize && FOnResize) {
        // A filter runs before the widget's own handling, so the handler is called before the grid
        // has processed its new size.
        FOnResize(*this);
    }
    return TGridInterfaced::eventFilter(watched, event);
}

db::Query* TDBGridIntObj::GetDataSet() {
    if (FGrid && FGrid->query()) {
        return FGrid->query();
    }
    // Reached when the grid is gone or shows no query; the guarded pointer gives null if the query
    // has been destroyed.
    return FDataSet;
}

void TDBGridIntObj::SetDataSet(db::Query* dataSet) {
    if (FGrid) {
        FGrid->setQuery(dataSet);  // the grid reports the change (DataSetChanged)
    } else {
        // With no widget to report the change, the handler is told and the query recorded
        // directly.
        DataSetChanged(dataSet);
    }
}

void TDBGridIntObj::DataSetChanged(db::Query* dataSet) {
    if (dataSet == FDataSet) {
        return;
    }
    if (FOnDataSetChange) {
        // FDataSet still holds the previous query here, so the new one is passed as an argument.
        FOnDataSetChange(*this, dataSet);
    }
    FDataSet = dataSet;
    // The view refers to the previous query; GetToolDataSet makes a new one when it is next asked.
    FToolDataSet.reset();
}

bool TDBGridIntObj::GetIsNeedCheck() {
    const db::Query* dataSet = GetDataSet();
    const db::Field* field = dataSet ? dataSet->findField(FCheckFieldName) : nullptr;
    return field && field->isVisible();
}

bool TDBGridIntObj::GetChecked() {
    db::Query* dataSet = GetDataSet();
    return dataSet && GetCheckFldValue(&dataSet->fieldByName(kMarkField));
}

void TDBGridIntObj::SetChecked(bool checked) {
    db::Query* dataSet = GetDataSet();
    if (!dataSet) {
        return;
    }
    db::Field& field = dataSet->fieldByName(kMarkField);
    // An edit that was already open belongs to the caller: the mark is set within it and posting
    // is left to the caller.
    const bool started = dataSet->state() != db::Query::State::Edit;
    if (started) {
        dataSet->edit();
    }
    SetCheckFldValue(&field, checked);
    // The state is asked again, so that nothing is posted if the edit has ended while the mark was
    // set.
    if (started && dataSet->state() == db::Query::State::Edit) {
        dataSet->post();
    }
}

void TDBGridIntObj::RunSelect(int mode) {
    TDudEravLib::Instance().RunSelectGrid(*this, mode, kMarkField);
}

void TDBGridIntObj::RunMySelect(int mode, MarkEvent before, MarkEvent after) {
    gridtools::IDataSet* toolDataSet = GetToolDataSet();
    // Without a data set there are no rows to mark, and neither handler is called.
    if (!toolDataSet) {
        return;
    }
    // The library gets the addresses of these two locals, so they hold only for calls made before
    // RunMySelect returns.
    MarkTrampoline first{std::move(before), GetDataSet()};
    MarkTrampoline second{std::move(after), GetDataSet()};
    TDudEravLib::Instance().RunMySelect(*toolDataSet, mode, &first, &MarkTrampoline::Call, &second,
                                        &MarkTrampoline::Call, kMarkField);
}

void TDBGridIntObj::CheckAll() {
    RunSelect(gridtools::kSelectAll);
}
void TDBGridIntObj::UncheckAll() {
    RunSelect(gridtools::kUnselectAll);
}
void TDBGridIntObj::InvertCheck() {
    RunSelect(gridtools::kInvertSelection);
}
void TDBGridIntObj::CheckAllEx(MarkEvent before, MarkEvent after) {
    RunMySelect(gridtools::kSelectAll, std::move(before), std::move(after));
}
void TDBGridIntObj::UncheckAllEx(MarkEvent before, MarkEvent after) {
    RunMySelect(gridtools::kUnselectAll, std::move(before), std::move(after));
}
void TDBGridIntObj::InvertCheckEx(MarkEvent before, MarkEvent after) {
    RunMySelect(gridtools::kInvertSelection, std::move(before), std::move(after));
}

void TDBGridIntObj::FitColumn(int index, int minWidth) {
    const int count = GetColCount();
    // Also turns away the index -1 that FitLastColumn passes for a grid without columns.
    if (!FGrid || index < 0 || count < index + 1) {
        return;
    }
    // The row header and the grid lines lie outside the viewport or inside the columns, so
    // the room is the viewport's width less the other columns.
    int others = 0;
    for (int column = 0; column < count; ++column) {
        if (column != index) {
            // A hidden column has width 0 and so takes no room.
            others += FGrid->columnWidth(column);
        }
    }
    const int available = FGrid->viewport()->width() - others;
    // With a viewport of 400 and other columns of 150 and 100, the column gets 250. With others of
    // 390 only 10 are left, and the column keeps its width instead of being cut to the minimum.
    if (available >= minWidth && available >= 20) {
        FGrid->setColumnWidth(index, available);
    }
}

void TDBGridIntObj::FitLastColumn(int minWidth) {
    FitColumn(GetColCount() - 1, minWidth);
}

// The view stays owned by this object, so the pointer is good only until the query changes.
gridtools::IDataSet* TDBGridIntObj::GetToolDataSet() {
    db::Query* dataSet = GetDataSet();
    if (!dataSet) {
        return nullptr;
    }
    if (!FToolDataSet || &FToolDataSet->Query() != dataSet) {
        // The macro's value is taken when the view is made; a query without the macro gives an
        // empty string.
        const db::Macro* order = dataSet->findMacro(QStringLiteral("FIELD"));
        FToolDataSet =
            std::make_unique<TQueryDataSet>(*dataSet, order ? order->value() : QString());
    }
    return FToolDataSet.get();
}

QWidget* TDBGridIntObj::GetGrid() {
    return FGrid;
}

}  // namespace comunits
