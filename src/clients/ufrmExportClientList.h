// The export list: the clients sent to the web cabinet (state 1), with a check box for those
// the operator chose for export. Every change is written to the server at once through
// "SET_EXPORT_TO_WEB"; the window has nothing to save when it closes.
#pragma once

#include <QModelIndex>
#include <QStyleOptionViewItem>
#include <memory>

#include "app/UClientQueries.h"
#include "clients/uGridTools.h"
#include "comunits/uKvrBaseForm.h"

class QKeyEvent;

namespace db {
class Field;
class Query;
class Session;
class StoredProc;
}  // namespace db

namespace clients {

struct TfrmExportClientListUi;

// A modal list with an OK button: a dialog, with the grid tools of the list windows.
class TfrmExportClientList : public comunits::TKvrBaseForm {
    Q_OBJECT

public:
    // Items of rgSrc.
    enum Source { srcOC = 0, srcLNR = 1, srcBoth = 2, srcBonusClub = 3 };

    // The window's queries and its server call work on the caller's session.
    TfrmExportClientList(db::Session& session, bool bonusMode, QWidget* parent = nullptr);
    ~TfrmExportClientList() override;

    void SetTexts();
    // The list the window shows: bound to the grid, the navigator and the radio groups.
    void BindQuery(db::Query* query);
    db::Query* BoundQuery() const { return FQuery; }

    void FormShow();
    void rgSrcClick();
    void dbgClientListCellClick(db::Field* field);
    void dbgClientListDblClick(const QModelIndex& index);
    void dbgClientListKeyDown(QKeyEvent* event);
    void acCheckAllExecute() { SetAllExport(app::MarkChange::Set); }
    void acUnCheckAllExecute() { SetAllExport(app::MarkChange::Clear); }
    void acInvertCheckExecute() { SetAllExport(app::MarkChange::Invert); }
    void alMainActionsUpdate();

    // The current client goes on the list when it is not on it, and off it otherwise; its
    // row is read again so the check box shows what the server keeps.
    void ToggleExport();
    // Set: every client shown goes on the list, Clear: off it, Invert: each one the other way.
    // Only clients that change are sent; the whole list is read again afterwards.
    void SetAllExport(app::MarkChange change);

    bool FBonusMode;

    db::Query* oqIsLNR = nullptr;
    db::Query* oqNoLNR = nullptr;
    db::Query* oqBonusClub = nullptr;
    db::StoredProc* ospSetExportToWeb = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connects the controls the interface part built to the window's handlers.
    void ConnectControls();
    void FitWidthToGrid();
    // Sends the current row's client with the status to the server.
    void SetExport(int status);
    void dbgDrawColumnCellCheck(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index, db::Field* field);

    db::Session& FSession;
    TGridTools FTools;
    std::unique_ptr<TfrmExportClientListUi> FUi;
    db::Query* FQuery = nullptr;
    bool FInDoubleClick = false;  // the mouse is in the second click of a double click
    QList<QMetaObject::Connection> FQueryConnections;
    bool FShown = false;
};

// Steps 1 to 4 of ShowExportClientList short of showing: the window with the list of the
// installation (bonus club, LNR mode, or OC only) chosen, bound to the session and the
// scheme, opened and put into the grid.
std::unique_ptr<TfrmExportClientList> CreateExportClientList(db::Session& session,
                                                             const QString& scheme, bool lnrMode,
                                                             bool bonusMode, QWidget* owner);

// acExportClientListExecute of the main window: shows the export list modally.
void ShowExportClientList(db::Session& session, const QString& scheme, bool lnrMode, bool bonusMode,
                          QWidget* owner);

}  // namespace clients
