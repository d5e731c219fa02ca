/*
 * Adapts the TDBGrid interface to a TwwDBGrid where the two differ: column widths, options, the
 * mark column and clicks. Other calls go to the base class, which also stores the click handler
 * and asks for the connection through ConnectCellClick.
 */
#include "comunits/grids/uTwwDBGridInterface_IMPL.h"

#include "comunits/uAssert.h"
#include "comunits/uMarkColumn.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/ControlsDisabled.h"
#include "db/Field.h"
#include "db/Query.h"

namespace comunits {

TwwDBGridIntObj::TwwDBGridIntObj(TwwDBGrid* grid) : TDBGridIntObj(grid) {}

TwwDBGridIntObj::~TwwDBGridIntObj() = default;

// The display width of the column's field, not the width on screen; 0 for a column without a
// field.
int TwwDBGridIntObj::GetColWidth(int index) {
    const db::Field* field = GetColField(index);
    return field ? field->displayWidth() : 0;
}

// Options passed in are ignored, while the inherited GetOptions still reports the widget's state.
void TwwDBGridIntObj::SetOptions(TGridOptions /*options*/) {}

bool TwwDBGridIntObj::GetIsNeedCheck() {
    const db::Query* dataSet = GetDataSet();
    if (!dataSet) {
        const QString grid = GetGrid() ? GetGrid()->objectName() : QString();
        throw EAssertionFailed(
            QStringLiteral("TwwDBGridIntObj.GetIsNeedCheck: Not set DataSet for main Grid=\"%1\"")
                .arg(grid));
    }
    // Unlike in the base class, a hidden mark field counts too.
    return dataSet->findField(GetCheckFieldName()) != nullptr;
}

void TwwDBGridIntObj::SetChecked(bool checked) {
    db::Query* dataSet = GetDataSet();
    if (!dataSet) {
        return;
    }
    db::Field& field = dataSet->fieldByName(kMarkField);
    // Declared before the edit and held to the end of the method, so it covers the edit, the
    // change and the post.
    const db::ControlsDisabled disabled(*dataSet);
    const bool started = dataSet->state() != db::Query::State::Edit;
    if (started) {
        dataSet->edit();
    }
    field.setValue(QString(checked ? kMarkedText : kUnmarkedText));
    if (started) {
        dataSet->post();
    }
}

QMetaObject::Connection TwwDBGridIntObj::ConnectCellClick() {
    // The press itself, on the field the press made current.
    TDBGrid* grid = Grid();
    return connect(grid, &QAbstractItemView::pressed, this, [this, grid](const QModelIndex& index) {
        if (GetOnCellClick() && index.isValid()) {
            if (db::Field* field = grid->fieldAt(index.column())) {
                // The getter returns a copy, so a handler may set another one while it runs.
                GetOnCellClick()(*this, field);
            }
        }
    });
}

}  // namespace comunits
