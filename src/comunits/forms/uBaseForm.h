// The data-aware base window: it receives a session and a scheme name, pushes both into
// every data component it owns, runs its preparation, create handlers and completion in a
// fixed order, refuses to close while it is being built, saves its state once, and offers
// its descendants message boxes, bilingual diagnostics, a busy mode and the grid, mark and
// ordering machinery of its template actions.
#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "comunits/forms/uComBaseForm.h"
#include "comunits/grids/DBGridInterface.h"
#include "comunits/grids/uDBIntList.h"

class QAbstractItemView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolBar;

namespace db {
class DataComponent;
class Field;
class Macro;
class Query;
class Session;
}  // namespace db

namespace comunits {

class TChkStateList;
class TDBGrid;
class TDBGridOfQuery;
class TDBNavigator;
class TScrollComponentList;
class TSortOrderStore;

class TBaseForm : public TComBaseForm {
    Q_OBJECT

public:
    // Makes the interface object of a grid; none stands for the abstract root (no wrapper).
    using TGridIntClass = std::unique_ptr<TGridInterfaced> (*)(TDBGrid& grid);
    static std::unique_ptr<TGridInterfaced> DBGridIntObj(TDBGrid& grid);
    static std::unique_ptr<TGridInterfaced> WwDBGridIntObj(TDBGrid& grid);

    // Every window of this system is made this way: an empty access mode.
    TBaseForm(QWidget* owner, const QString& shema, db::Session* session);
    ~TBaseForm() override;

    // The template's data components.
    db::Session* MainSession = nullptr;
    db::Query* OraQuery1 = nullptr;
    // The template's images; an action shows the image of its index.
    QList<QIcon> ImageList1;

    // Shows the error box and gives none (or the empty text) when not set.
    db::Session* GetSession();
    QString GetShema();
    const QString& Mode() const { return FMode; }
    bool IsConstructed() const { return FConstructed; }
    bool CanClose() const { return FCanClose; }
    bool IsBusy() const { return FBusy; }
    bool BindOnCreate() const { return FBindOnCreate; }
    bool StateSaved() const { return FStateSaved; }
    const QString& CheckFieldName() const { return FCheckFieldName; }
    db::Query* MainQuery() const { return FMainQuery; }
    TChkStateList* ChkStates() const { return FChkStates.get(); }
    QList<QPointer<QAction>>& FuncAccessList() { return FFuncAccessList; }

    // The session, or the scheme (trimmed; empty: the session's user name), put into every
    // data component of the window.
    virtual void SetSession(db::Session* session);
    virtual void SetShema(const QString& shema);

    void SetBusy(bool on);
    void SetMainQuery(db::Query* query);

    // The message boxes of the window, OK button only.
    void ShowMsg(const QString& text, const QString& caption, int kind);
    void ShowKindMsg(const QString& text, int kind);
    void ShowError(const QString& text);
    // The English text on systems that are not Russian, Ukrainian or Belarusian (when given).
    static QString ChooseLang(const QString& russian, const QString& english);

    // The template's action handlers.
    void pFirstExecute();
    void pPrevExecute();
    void pNextExecute();
    void pLastExecute();
    void pRefreshExecute();
    void pFindExecute() { DoFind(); }
    void pSortExecute() { DoSort(); }
    void pFilterExecute() { DoFilter(); }
    void pReportExecute() { DoReport(); }

    // The key of a query in the order store: window, query name and the hash of its text.
    QString GetQueryKey(const db::Query& query) const;
    void SaveState();
    // The text a placeholder session connecting shows; the connection proceeds.
    void AnotherBeforeConnect(db::Session& session);

    // Selection marks of the data sets.
    bool DoCheckIfNeed(db::Field* field);
    void SetRCheck(db::Query* dataSet);
    // Marks, unmarks or inverts every row of the grid; a beep for a grid without marks.
    void DoCheckAll(QWidget* grid);
    void DoUncheckAll(QWidget* grid);
    void DoInvertCheck(QWidget* grid);
    // The painter of the data grids: the mark column as check boxes.
    bool DrawCheckCell(IDBGrid& grid, QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index, db::Field* field);
    // Visibility of find and report by the focused grid.
    void ActionList1Update();

    TDBIntList& GridInts() { return FGridInts; }
    int GridQueryCount() const { return static_cast<int>(FGridQueries.size()); }

    // Tags the fields the grid tools offer (255 data fields, 252 marks and calculated ones).
    static void PrepareFieldTags(db::Query& dataSet);

    // The geometry a maximised base window takes: below the application's main window.
    QRect MaximisedGeometry() const;

protected:
    // The template's menu and actions, found by object name from outside; descendants name
    // them in their texts and hide the ones they do not offer.
    QMenu* PopupMenu1 = nullptr;
    QAction* EmptyAction = nullptr;
    QAction* EmptyAction1 = nullptr;
    QAction* pFind = nullptr;
    QAction* pSort = nullptr;
    QAction* pReport = nullptr;
    QAction* pFilter = nullptr;
    QAction* N1 = nullptr;  // the popup menu's separator
    QAction* pFirst = nullptr;
    QAction* pPrev = nullptr;
    QAction* pNext = nullptr;
    QAction* pLast = nullptr;
    QAction* pRefresh = nullptr;

    // The extended constructor with an access mode ("1" followed by one flag per access item).
    TBaseForm(QWidget* owner, const QString& shema, db::Session* session, const QString& mode);

    void Constructing() override;
    void RunCreateHandlers() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool FormCloseQuery() override;
    void BeforeDestruction() override;
    void LoadImages() override;
    void SetTexts() override;

    virtual void BlockDelete(db::Query& query);
    virtual void MainQueryChanging(db::Query* query) { Q_UNUSED(query) }
    virtual void FillAccessList() {}
    virtual bool GetCheckFldValue(const db::Field* field);
    virtual void SetCheckFldValue(db::Field* field, bool marked);
    // The space key toggles the mark of the grid's current row.
    virtual void GridKeyDown(IDBGrid& grid, QKeyEvent& event);
    virtual void RefreshKeepPosition(db::Query& dataSet);
    virtual void RefreshToLast(db::Query& dataSet);
    virtual void DoFilter();
    virtual void AfterFilter() {}
    virtual void DoFind();
    // The field the find dialog starts on: the selected column's here.
    virtual int FindStartColumn(IDBGrid& grid, db::Query& dataSet);
    // The column the find dialog ended on.
    virtual void FindFinished(db::Query& dataSet, int column) {
        Q_UNUSED(dataSet)
        Q_UNUSED(column)
    }
    virtual void DoSort();
    virtual void DoReport();
    virtual bool HasMarkHandlers(db::Query& dataSet, int mode);
    virtual IDBGrid::MarkEvent GetMarkHandler1(db::Query& dataSet, int mode);
    virtual IDBGrid::MarkEvent GetMarkHandler2(db::Query& dataSet, int mode);
    virtual QTableView* GetCurrentGrid();
    virtual void SetNavigatorHints(TDBNavigator& navigator);
    virtual void AfterComplete() {}
    virtual void CheckCountChanged() {}
    virtual void PrepareQuery(db::Query& query);
    virtual void UpdateGridActions(db::Query* dataSet);
    virtual void RegisterComponentHandlers();
    virtual void UnregisterComponentHandlers();
    virtual void PrepareQueryMacros(db::Query& query, db::Macro& macro) {
        Q_UNUSED(query)
        Q_UNUSED(macro)
    }
    virtual void SetupLabel(QLabel& label) { Q_UNUSED(label) }
    virtual void SetupEdit(QLineEdit& edit);
    virtual void SetupToolBar(QToolBar& toolBar);
    virtual void SettDBGrid(QTableView& grid);
    virtual TGridIntClass DynamicAssignGridIntClass(TDBGrid& grid);
    // The language the grid tools speak (25 Russian, others English).
    virtual int LanguageId() const;
    virtual void SetupNavigator(TDBNavigator& navigator);
    virtual void AddAllItem(QStringList& list);
    virtual void DoSaveState() {}

    // The layout of the main-style and dialog-style windows: a client area for the
    // descendant's controls above a bottom panel 41 pixels high.
    std::pair<QWidget*, QWidget*> MakeClientAndPanel();

    void ApplySavedOrder(db::Query& query);
    void SaveOrders();
    // The interface object for the grid; none (after the error box for a grid kind that
    // needs a wrapper) when its class has none.
    std::unique_ptr<TGridInterfaced> AssignInterfacedClass(TDBGrid& grid);
    // The data set a grid shows; none for a grid without one.
    db::Query* DataSetOfGrid(QWidget& grid) const;
    // The first grid of the window showing the data set.
    QTableView* FindGridOfDataSet(db::Query& dataSet) const;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TRegistration {
        const QMetaObject* BaseClass;
        void (*Routine)(QObject* object, QObject* component);
    };
    static const std::vector<TRegistration>& Registrations();

    void Preparation();
    // An error text of the access list ends the construction; empty when it is fine.
    QString FillAccess();
    void Completion();
    void MacroPass(const QList<db::Query*>& queries);
    void BindComponents(const QList<db::DataComponent*>& components);
    QList<db::Query*> Queries() const;
    void CheckGridHints();
    TSortOrderStore OrderStore() const;
    bool OrderSavingOn();
    void ApplyActionImages();
    void RunNavigation(const std::function<void(db::Query&)>& step);
    void PrepareGridQuery(IDBGrid& grid, db::Query& query);
    QString PrepareDiagnostic(const db::Query& query, const QString& error) const;
    void GridCellClick(IDBGrid& grid, db::Field* field);
    void RunMarks(QWidget* grid, int mode);
    // The focused grid's interface and data set for a grid tool; none when there is none.
    IDBGrid* ToolGrid(db::Query*& dataSet);

    bool FStateSaved = false;
    bool FConstructed = false;
    std::unique_ptr<TScrollComponentList> FHandlers;
    QString FMode;
    QPointer<db::Session> FSession;
    QString FShema;
    db::Query* FMainQuery = nullptr;
    bool FBusy = false;
    bool FBindOnCreate = false;
    bool FMakeGridQueries = false;
    bool FCanClose = false;
    QString FBusyText;
    std::unique_ptr<TChkStateList> FChkStates;
    QList<QPointer<QAction>> FFuncAccessList;
    bool FAccessListMade = false;
    QString FCheckFieldName;
    TDBIntList FGridInts;
    std::vector<std::unique_ptr<TDBGridOfQuery>> FGridQueries;
    QMetaObject::Connection FFocusConnection;
};

}  // namespace comunits
