#include "comunits/forms/uBaseForm.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "comunits/forms/uBeep.h"
#include "comunits/grids/uDBGridOfQuery.h"
#include "comunits/grids/uTDBGridInterface_IMPL.h"
#include "comunits/grids/uTwwDBGridInterface_IMPL.h"
#include "comunits/uActionIcons.h"
#include "comunits/uAppError.h"
#include "comunits/uChkCount.h"
#include "comunits/uComFunctions.h"
#include "comunits/uCommonTexts.h"
#include "comunits/uDudEravLibInt.h"
#include "comunits/uKvrBaseForm.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uOraFunctions.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uQueryOrders.h"
#include "comunits/uScrollComponentList.h"
#include "comunits/uSortOrderStore.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/Abort.h"
#include "db/ControlsDisabled.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Macro.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/system/ProgramFolder.h"

namespace comunits {
namespace {

using common::text;

// The resource-library bitmaps of the template images 0..11.
constexpr int kImageBitmaps[12] = {1, 2, 3, 5, 6, 7, 8, 9, 4, 10, 11, 12};
constexpr int kPopupCategoryImages = 12;

// A read-only edit beeps at a key that would change its text.
class TBeepingEdit final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const auto* edit = qobject_cast<QLineEdit*>(watched);
            if (edit && edit->isReadOnly() &&
                (!key->text().isEmpty() || key->key() == Qt::Key_Backspace ||
                 key->key() == Qt::Key_Delete) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                SystemBeep();
            }
        }
        return false;
    }
};

template <class T, void (TBaseForm::*Method)(T&)>
void Handler(QObject* self, QObject* component) {
    if (auto* typed = qobject_cast<T*>(component)) {
        (static_cast<TBaseForm*>(self)->*Method)(*typed);
    }
}

bool NameIs(const QString& name, const QString& expected) {
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

}  // namespace

TBaseForm::TBaseForm(QWidget* owner, const QString& shema, db::Session* session)
    : TBaseForm(owner, shema, session, QString()) {}

TBaseForm::TBaseForm(QWidget* owner, const QString& shema, db::Session* session,
                     const QString& mode)
    : TComBaseForm(owner) {
    FMode = mode;
    FCanClose = false;
    FBusyText = ChooseLang(QString::fromUtf8("TBaseForm.Create: Приложение занято"),
                           QStringLiteral("TBaseForm.Create: The application occupied"));
    FSession = session;
    FShema = shema.trimmed();
    if (FShema.isEmpty() && session) {
        FShema = session->userName().trimmed();
    }
    if (session) {
        // Data components made later without a session of their own use it.
        db::Session::setDefaultSession(session);
    }
    FBindOnCreate = session && !FShema.isEmpty();

    // The template.
    MainSession = new db::Session(db::Dialect::Kind::PostgreSql, this);
    MainSession->setObjectName(QStringLiteral("MainSession"));
    MainSession->setLoginPrompt(false);
    MainSession->setBeforeConnect([this](db::Session& s) { AnotherBeforeConnect(s); });

    OraQuery1 = new db::Query(this);
    OraQuery1->setName(QStringLiteral("OraQuery1"));
    OraQuery1->setSession(MainSession);
    OraQuery1->setSql(QStringLiteral("SELECT * FROM &shema\n&ORDER &FIELD"));
    OraQuery1->setMacro(QStringLiteral("shema"), QStringLiteral("VARDOMEX5pc"));
    OraQuery1->setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY"));
    OraQuery1->setMacro(QStringLiteral("FIELD"), QStringLiteral("ID"));
    OraQuery1->setKeyFields(QStringLiteral("ID"));
    OraQuery1->setRefreshSql(QStringLiteral("WHERE\n  ID = :ID"));

    for (int i = 0; i < kPopupCategoryImages; ++i) {
        ImageList1 << QIcon();
    }

    EmptyAction = BlockCtrlDel(*this);
    EmptyAction->setObjectName(QStringLiteral("EmptyAction"));
    EmptyAction->setText(QStringLiteral("EmptyAction"));
    EmptyAction1 = new QAction(QStringLiteral("EmptyAction1"), this);
    EmptyAction1->setObjectName(QStringLiteral("EmptyAction1"));
    addAction(EmptyAction1);

    struct ActionDef {
        QAction** action;
        const char* name;
        const char* caption;
        QKeyCombination key;
        int image;
        void (TBaseForm::*handler)();
    };
    const ActionDef defs[] = {
        {&pFind, "pFind", common::kFind, Qt::CTRL | Qt::Key_F, 0, &TBaseForm::pFindExecute},
        {&pSort, "pSort", common::kSort, Qt::CTRL | Qt::Key_S, 1, &TBaseForm::pSortExecute},
        {&pReport, "pReport", common::kReport, Qt::CTRL | Qt::Key_R, 2, &TBaseForm::pReportExecute},
        {&pFilter, "pFilter", common::kFilter, Qt::CTRL | Qt::Key_A, 8, &TBaseForm::pFilterExecute},
        {&pFirst, "pFirst", common::kFirstRecord, Qt::CTRL | Qt::ALT | Qt::Key_F, 3,
         &TBaseForm::pFirstExecute},
        {&pPrev, "pPrev", common::kPriorRecord, Qt::CTRL | Qt::ALT | Qt::Key_P, 4,
         &TBaseForm::pPrevExecute},
        {&pNext, "pNext", common::kNextRecord, Qt::CTRL | Qt::ALT | Qt::Key_N, 5,
         &TBaseForm::pNextExecute},
        {&pLast, "pLast", common::kLastRecord, Qt::CTRL | Qt::ALT | Qt::Key_L, 6,
         &TBaseForm::pLastExecute},
        {&pRefresh, "pRefresh", common::kRefreshData, Qt::CTRL | Qt::ALT | Qt::Key_R, 7,
         &TBaseForm::pRefreshExecute},
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const ActionDef& def : defs) {
        auto* action = new QAction(text(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setToolTip(text(def.caption));
        action->setShortcut(QKeySequence(def.key));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty("ImageIndex", def.image);
        const auto handler = def.handler;
        connect(action, &QAction::triggered, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
        addAction(action);
        *def.action = action;
        if (def.action == &pFirst) {
            N1 = PopupMenu1->addSeparator();
            N1->setObjectName(QStringLiteral("N1"));
        }
        PopupMenu1->addAction(action);
    }
    FFocusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this] { ActionList1Update(); });
}

TBaseForm::~TBaseForm() {
    // Hiding the window while QDialog goes moves the focus: no handler of ours may run then.
    disconnect(FFocusConnection);
    // The registry's notifier children go before the components they watch.
    FHandlers.reset();
    FChkStates.reset();
}

QString TBaseForm::ChooseLang(const QString& russian, const QString& english) {
    return LocalizedText(russian, english);
}

// --- construction -------------------------------------------------------------------------

void TBaseForm::Constructing() {
    TComBaseForm::Constructing();
    Completion();
    FConstructed = true;
    FCanClose = true;
}

void TBaseForm::RunCreateHandlers() {
    Preparation();
    const QList<db::DataComponent*> before = db::DataComponent::componentsOf(this);
    TComBaseForm::RunCreateHandlers();
    QList<db::DataComponent*> added;
    QList<db::Query*> addedQueries;
    for (db::DataComponent* component : db::DataComponent::componentsOf(this)) {
        if (!before.contains(component)) {
            added << component;
            if (auto* query = qobject_cast<db::Query*>(component)) {
                addedQueries << query;
            }
        }
    }
    if (FBindOnCreate && !added.isEmpty()) {
        BindComponents(added);
    }
    MacroPass(addedQueries);
}

void TBaseForm::FormCreate() {
    TComBaseForm::FormCreate();
    FMakeGridQueries = true;
}

void TBaseForm::Preparation() {
    FStateSaved = false;
    const QString accessError = FillAccess();
    if (!accessError.isEmpty()) {
        throw TAppError(accessError);
    }
    FChkStates = std::make_unique<TChkStateList>(
        [this](db::Query& dataSet) -> QWidget* { return FindGridOfDataSet(dataSet); });
    FChkStates->SetUpdateEvent([this](db::Query&, int) { CheckCountChanged(); });
    FHandlers = std::make_unique<TScrollComponentList>(this);
    FCheckFieldName = kMarkField;
    SetMainQuery(OraQuery1);
    if (FBindOnCreate) {
        BindComponents(db::DataComponent::componentsOf(this));
    }
}

QString TBaseForm::FillAccess() {
    if (!FAccessListMade) {
        FAccessListMade = true;
        FillAccessList();
    }
    if (FMode.isEmpty() || FFuncAccessList.isEmpty()) {
        return {};
    }
    if (FMode.startsWith(QLatin1Char('1'))) {
        if (FMode.size() != FFuncAccessList.size() + 1) {
            return lang::rstrBadAccessList + QLatin1Char('\n') + lang::rstrReRegisterService;
        }
        for (int i = 0; i < FFuncAccessList.size(); ++i) {
            if (FFuncAccessList[i]) {
                FFuncAccessList[i]->setEnabled(FMode.at(i + 1) == QLatin1Char('1'));
            }
        }
        return {};
    }
    ShowError(lang::rstrBadAccessMode + QStringLiteral(": FMode = \"%1\"").arg(FMode));
    return {};
}

void TBaseForm::BindComponents(const QList<db::DataComponent*>& components) {
    for (db::DataComponent* component : components) {
        component->setSession(FSession);
    }
    if (FShema.isEmpty()) {
        return;
    }
    for (db::DataComponent* component : components) {
        try {
            SetComponentShema(*component, FShema);
        } catch (const TAppError& e) {
            throw TAppError(component->name() + QStringLiteral(": ") + e.message());
        }
    }
}

QList<db::Query*> TBaseForm::Queries() const {
    return findChildren<db::Query*>();
}

void TBaseForm::MacroPass(const QList<db::Query*>& queries) {
    for (db::Query* query : queries) {
        for (db::Macro& macro : query->macros()) {
            PrepareQueryMacros(*query, macro);
        }
    }
}

void TBaseForm::Completion() {
    const QList<db::Query*> before = Queries();
    AfterComplete();
    QList<db::Query*> added;
    for (db::Query* query : Queries()) {
        if (!before.contains(query)) {
            added << query;
        }
    }
    MacroPass(added);
    MacroPass(Queries());
    RegisterComponentHandlers();
    FHandlers->Rescan();
    FHandlers->ApplyAll();
    UnregisterComponentHandlers();
    // After the grids got their interface objects: before that no grid has one to check.
    CheckGridHints();
}

void TBaseForm::CheckGridHints() {
    if (!QFileInfo::exists(
            QString::fromStdU16String(platform::inProgramFolder("Debug.ini").u16string()))) {
        return;
    }
    QStringList names;
    for (int i = 0; i < FGridInts.Count(); ++i) {
        IDBGrid* intf = FGridInts.Item(i).DBGrid();
        if (intf && intf->GetGrid() && intf->GetGrid()->toolTip().isEmpty()) {
            names << intf->GetGrid()->objectName();
        }
    }
    if (!names.isEmpty()) {
        ShowMsg(
            names.join(QLatin1Char('\n')) + QLatin1Char('\n'),
            objectName() + QLatin1Char(':') +
                ChooseLang(QString::fromUtf8("У компонента TGrid не назначено свойство \"Hint\""),
                           QStringLiteral("For grid is not assigned property \"Hint\"")),
            ckInformation);
    }
}

const std::vector<TBaseForm::TRegistration>& TBaseForm::Registrations() {
    // In the order they are registered; the saved order comes last, when saving is on.
    static const std::vector<TRegistration> table = {
        {&QTableView::staticMetaObject, &Handler<QTableView, &TBaseForm::SettDBGrid>},
        {&QToolBar::staticMetaObject, &Handler<QToolBar, &TBaseForm::SetupToolBar>},
        {&TDBNavigator::staticMetaObject, &Handler<TDBNavigator, &TBaseForm::SetupNavigator>},
        {&QLabel::staticMetaObject, &Handler<QLabel, &TBaseForm::SetupLabel>},
        {&QLineEdit::staticMetaObject, &Handler<QLineEdit, &TBaseForm::SetupEdit>},
        {&db::Query::staticMetaObject, &Handler<db::Query, &TBaseForm::PrepareQuery>},
        {&db::Query::staticMetaObject, &Handler<db::Query, &TBaseForm::ApplySavedOrder>},
    };
    return table;
}

void TBaseForm::RegisterComponentHandlers() {
    const auto& table = Registrations();
    const size_t count = OrderSavingOn() ? table.size() : table.size() - 1;
    for (size_t i = 0; i < count; ++i) {
        FHandlers->RegisterHandler(table[i].BaseClass, table[i].Routine, this);
    }
}

void TBaseForm::UnregisterComponentHandlers() {
    const auto& table = Registrations();
    for (auto r = table.rbegin(); r != table.rend(); ++r) {
        FHandlers->UnregisterHandler(r->BaseClass, r->Routine);
    }
}

// --- images and texts ---------------------------------------------------------------------

void TBaseForm::LoadImages() {
    const TResourceLibrary& library = ProcessObjects::instance().resourceLibrary();
    for (int i = 0; i < ImageList1.size(); ++i) {
        ImageList1[i] = library.Glyph(kImageBitmaps[i]);
    }
    ApplyActionImages();
}

void TBaseForm::ApplyActionImages() {
    for (QAction* action :
         {pFind, pSort, pReport, pFilter, pFirst, pPrev, pNext, pLast, pRefresh}) {
        action->setIcon(ActionIcon(action->objectName()));
    }
}

void TBaseForm::SetTexts() {
    TComBaseForm::SetTexts();
    const std::pair<QAction*, const char*> texts[] = {
        {pFind, common::kFind},          {pSort, common::kSort},
        {pReport, common::kReport},      {pFilter, common::kFilter},
        {pFirst, common::kFirstRecord},  {pPrev, common::kPriorRecord},
        {pNext, common::kNextRecord},    {pLast, common::kLastRecord},
        {pRefresh, common::kRefreshData}};
    for (const auto& [action, caption] : texts) {
        action->setText(text(caption));
        action->setToolTip(text(caption));
    }
    for (QObject* component : {static_cast<QObject*>(MainSession), static_cast<QObject*>(OraQuery1),
                               static_cast<QObject*>(PopupMenu1)}) {
        RegisterComponent(component);
    }
}

// --- session and scheme -------------------------------------------------------------------

db::Session* TBaseForm::GetSession() {
    if (!FSession) {
        ShowError(ChooseLang(QString::fromUtf8("TBaseForm.GetSession: Сессия не определена!"),
                             QStringLiteral("TBaseForm.GetSession: Session is not defined!")));
    }
    return FSession;
}

QString TBaseForm::GetShema() {
    if (FShema.isEmpty()) {
        ShowError(ChooseLang(QString::fromUtf8("TBaseForm.GetShema: Схема не определена!"),
                             QStringLiteral("TBaseForm.GetShema: Scheme is not defined!")));
    }
    return FShema;
}

void TBaseForm::SetSession(db::Session* session) {
    FSession = session;
    SetComponentsSession(*this, session);
}

void TBaseForm::SetShema(const QString& shema) {
    FShema = shema.trimmed();
    if (FShema.isEmpty() && FSession) {
        FShema = FSession->userName().trimmed();
    }
    fSetShema(*this, FShema);
}

void TBaseForm::AnotherBeforeConnect(db::Session& session) {
    QString message =
        ChooseLang(QString::fromUtf8("ВНИМАНИЕ: ") + objectName() +
                       QString::fromUtf8(". Прошел лишний коннект (TOraSession = ") +
                       session.objectName() + QStringLiteral(", Server = ") + session.server() +
                       QStringLiteral("),\n") + QString::fromUtf8("для наборов данных: "),
                   QStringLiteral("ATTENTION: ") + objectName() +
                       QStringLiteral(". Superfluous connection (TOraSession = ") +
                       session.objectName() + QStringLiteral(", Server = ") + session.server() +
                       QStringLiteral("),\nfor data sets: "));
    message += QLatin1Char('\n');
    for (db::DataComponent* component : db::DataComponent::componentsOf(this)) {
        if (component->componentKind() == db::DataComponent::Kind::Query &&
            component->session() == &session) {
            message += component->name() + QLatin1Char('\n');
        }
    }
    ShowKindMsg(message, ckWarning);
}

// --- messages and busy mode ---------------------------------------------------------------

void TBaseForm::ShowMsg(const QString& text, const QString& caption, int kind) {
    ComMessageBox(isVisible() ? this : QApplication::activeWindow(), text, caption, kind);
}

void TBaseForm::ShowKindMsg(const QString& text, int kind) {
    ComMessage(isVisible() ? this : QApplication::activeWindow(), text, kind);
}

void TBaseForm::ShowError(const QString& text) {
    ShowMsg(text, common::text(common::kReports), ckError);
}

void TBaseForm::SetBusy(bool on) {
    if (FBusy == on) {
        return;
    }
    FBusy = on;
    if (on) {
        setEnabled(false);
        return;
    }
    activateWindow();
    try {
        QCoreApplication::processEvents();
    } catch (const std::exception& e) {
        ShowKindMsg(QStringLiteral("PeekMessage: $%1\n").arg(0, 4, 16, QLatin1Char('0')) +
                        QString::fromUtf8(e.what()),
                    ckInformation);
    }
    QPointer<QWidget> focused = focusWidget();
    setEnabled(true);
    if (focused) {
        focused->setFocus();
    }
}

// --- closing ------------------------------------------------------------------------------

bool TBaseForm::FormCloseQuery() {
    if (!FCanClose) {
        ShowMsg(
            FBusyText,
            ChooseLang(QString::fromUtf8("Закрытие окна"), QStringLiteral("Closing of the window")),
            ckWarning);
    }
    return FCanClose;
}

void TBaseForm::FormClose() {
    TComBaseForm::FormClose();
    SaveState();
}

void TBaseForm::SaveState() {
    FStateSaved = false;
    SaveOrders();
    DoSaveState();
    FStateSaved = true;
}

void TBaseForm::BeforeDestruction() {
    if (FConstructed && !FStateSaved) {
        SaveState();
    }
}

void TBaseForm::FormShow() {
    TComBaseForm::FormShow();
    if (FMainQuery) {
        if (QTableView* grid = FindGridOfDataSet(*FMainQuery); grid && grid->isEnabled()) {
            grid->setFocus();
        }
    }
}

// --- orders -------------------------------------------------------------------------------

TSortOrderStore TBaseForm::OrderStore() const {
    return TSortOrderStore(ProcessObjects::instance().sortOrderStore());
}

bool TBaseForm::OrderSavingOn() {
    return ProcessObjects::exists() && !FShema.isEmpty() && OrderStore().IsOrderSaved(FShema);
}

QString TBaseForm::GetQueryKey(const db::Query& query) const {
    return QueryOrderKey(objectName(), query.name(), query.sql().split(QLatin1Char('\n')));
}

void TBaseForm::ApplySavedOrder(db::Query& query) {
    TSortOrderStore store = OrderStore();
    RestoreSavedOrder(store, GetShema(), GetQueryKey(query), query,
                      isVisible() ? this : QApplication::activeWindow());
}

void TBaseForm::SaveOrders() {
    if (!OrderSavingOn()) {
        return;
    }
    TSortOrderStore store = OrderStore();
    for (db::Query* query : Queries()) {
        SaveQueryOrder(store, FShema, GetQueryKey(*query), *query);
    }
}

// --- components ---------------------------------------------------------------------------

void TBaseForm::BlockDelete(db::Query& query) {
    Q_UNUSED(query)
    throw db::Abort();
}

void TBaseForm::PrepareQuery(db::Query& query) {
    if (!query.beforeDelete()) {
        query.setBeforeDelete([this](db::Query& q) { BlockDelete(q); });
    }
}

void TBaseForm::SetupEdit(QLineEdit& edit) {
    if (!edit.isEnabled()) {
        QPalette palette = edit.palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        edit.setPalette(palette);
    } else if (edit.isReadOnly()) {
        edit.installEventFilter(new TBeepingEdit(&edit));
    }
}

void TBaseForm::SetupToolBar(QToolBar& toolBar) {
    // Qt's tool bars never wrap; one at the bottom edge gets its frame on the other sides.
    Q_UNUSED(toolBar)
}

void TBaseForm::SetupNavigator(TDBNavigator& navigator) {
    PrepareNavigator(navigator);
    SetNavigatorHints(navigator);
    RegisterComponent(&navigator);
}

void TBaseForm::SetNavigatorHints(TDBNavigator& navigator) {
    // The hints PrepareNavigator gave stay.
    Q_UNUSED(navigator)
}

void TBaseForm::AddAllItem(QStringList& list) {
    list << lang::vrstrAll << QString::fromUtf8("Все");
}

std::pair<QWidget*, QWidget*> TBaseForm::MakeClientAndPanel() {
    constexpr int kPanelHeight = 41;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(client, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(kPanelHeight);
    layout->addWidget(panel);
    return {client, panel};
}

// --- grids --------------------------------------------------------------------------------

std::unique_ptr<TGridInterfaced> TBaseForm::DBGridIntObj(TDBGrid& grid) {
    return std::make_unique<TDBGridIntObj>(&grid);
}

std::unique_ptr<TGridInterfaced> TBaseForm::WwDBGridIntObj(TDBGrid& grid) {
    auto* wwGrid = qobject_cast<TwwDBGrid*>(&grid);
    return wwGrid ? std::make_unique<TwwDBGridIntObj>(wwGrid) : nullptr;
}

TBaseForm::TGridIntClass TBaseForm::DynamicAssignGridIntClass(TDBGrid& grid) {
    // The standard grid by its exact class: a grid kind of its own needs its own wrapper.
    return grid.metaObject() == &TDBGrid::staticMetaObject ? &TBaseForm::DBGridIntObj : nullptr;
}

int TBaseForm::LanguageId() const {
    return lang::kBuiltInLanguageId;
}

std::unique_ptr<TGridInterfaced> TBaseForm::AssignInterfacedClass(TDBGrid& grid) {
    const TGridIntClass make = DynamicAssignGridIntClass(grid);
    if (!make) {
        const auto shortName = [](const QObject* object) {
            return object ? QString::fromLatin1(object->metaObject()->className())
                                .section(QStringLiteral("::"), -1)
                          : QString();
        };
        const QString className = shortName(&grid);
        if (NameIs(className, QStringLiteral("TwwDBGrid")) ||
            NameIs(shortName(grid.parent()), QStringLiteral("TwwDBGrid"))) {
            ShowError(ChooseLang(
                QString::fromUtf8("TBaseForm.AssignInterfacedClass: Класс интерфейса для "
                                  "компонента \"%1\" не определен.\nПереопределите процедуру "
                                  "TBaseForm.DynamicAssignGridIntClass")
                    .arg(className),
                QStringLiteral("TBaseForm.AssignInterfacedClass: The class of the interface for "
                               "the component \"%1\" is not defined.\nReassign "
                               "TBaseForm.DynamicAssignGridIntClass procedure!")
                    .arg(className)));
        }
        return nullptr;
    }
    return make(grid);
}

db::Query* TBaseForm::DataSetOfGrid(QWidget& grid) const {
    if (IDBGrid* intf = FGridInts.FindByControl(&grid)) {
        return intf->GetDataSet();
    }
    if (auto* dbGrid = qobject_cast<TDBGrid*>(&grid)) {
        return dbGrid->query();
    }
    return nullptr;
}

QTableView* TBaseForm::FindGridOfDataSet(db::Query& dataSet) const {
    for (int i = 0; i < FGridInts.Count(); ++i) {
        IDBGrid* intf = FGridInts.Item(i).DBGrid();
        if (intf && intf->GetDataSet() == &dataSet) {
            return qobject_cast<QTableView*>(intf->GetGrid());
        }
    }
    return nullptr;
}

void TBaseForm::SetMainQuery(db::Query* query) {
    if (query == FMainQuery) {
        return;
    }
    MainQueryChanging(query);
    FMainQuery = query;
    if (query && FChkStates) {
        FChkStates->Activate(*query);
        FChkStates->UpdateState();
    }
}

void TBaseForm::SettDBGrid(QTableView& grid) {
    auto* dbGrid = qobject_cast<TDBGrid*>(&grid);
    if (!dbGrid) {
        return;
    }
    // The wheel moves through the rows of an open data set, else it is left to the grid.
    dbGrid->setWheelMovesRecord(true);
    IDBGrid* intf = nullptr;
    if (auto made = AssignInterfacedClass(*dbGrid)) {
        intf = FGridInts.Add(std::move(made)).DBGrid();
    }
    if (!intf) {
        if (db::Query* dataSet = dbGrid->query()) {
            PrepareFieldTags(*dataSet);
        }
        return;
    }
    intf->SetOptions(
        (intf->GetOptions() & ~TGridOptions(TGridOption::Editing | TGridOption::Tabs)) |
        TGridOption::AlwaysShowSelection);
    intf->SetCheckFieldName(FCheckFieldName);
    QFont font = intf->GetFont();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    intf->SetFont(font);
    if (!intf->GetOnDrawCell()) {
        intf->SetOnDrawCell(
            [this](IDBGrid& g, QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index,
                   db::Field* field) { return DrawCheckCell(g, painter, option, index, field); });
    }
    db::Query* dataSet = intf->GetDataSet();
    if (dataSet && intf->GetIsNeedCheck()) {
        db::Field* mark = dataSet->findField(FCheckFieldName);
        if (mark && mark->displayLabel() == text(common::kToReport)) {
            mark->setDisplayWidth(7);
        }
        if (!intf->GetOnKeyDown()) {
            intf->SetOnKeyDown([this](IDBGrid& g, QKeyEvent* event) {
                RunGuarded([&] { GridKeyDown(g, *event); });
            });
        }
        if (!intf->GetOnCellClick()) {
            intf->SetOnCellClick([this](IDBGrid& g, db::Field* field) {
                RunGuarded([&] { GridCellClick(g, field); });
            });
        }
    }
    if (!dataSet) {
        return;
    }
    FChkStates->Add(*dataSet);
    connect(dataSet, &db::Query::resetDone, this, [this] { ActionList1Update(); });
    PrepareGridQuery(*intf, *dataSet);
    PrepareFieldTags(*dataSet);
}

void TBaseForm::PrepareGridQuery(IDBGrid& grid, db::Query& query) {
    const bool wasPrepared = query.isPrepared();
    bool prepared = wasPrepared;
    // A query on a session that is not connected is left alone: preparing would connect it.
    const db::Session* session = query.session();
    if (!prepared && session && session->connected()) {
        try {
            query.prepare();
            prepared = true;
        } catch (const db::Error& e) {
            ShowKindMsg(PrepareDiagnostic(query, e.message()), ckError);
        }
    }
    if (prepared && !query.isProcedureBlock() && FMakeGridQueries) {
        FGridQueries.push_back(std::make_unique<TDBGridOfQuery>(this, &grid));
    }
    if (prepared && !wasPrepared) {
        query.unprepare();
    }
}

QString TBaseForm::PrepareDiagnostic(const db::Query& query, const QString& error) const {
    const QString br = QStringLiteral("\n");
    QString text = QLatin1Char('"') + query.name().toUpper() + QLatin1Char('"') + br + br;
    text += ChooseLang(QString::fromUtf8("TBaseForm.SettDBGrid: Ошибка исполнения: "),
                       QStringLiteral("TBaseForm.SettDBGrid: Error of  executing: ")) +
            objectName() + QLatin1Char('.') + query.name() + QStringLiteral(".Prepare:") + br + br;
    text += error.trimmed() + br + br;
    text += ChooseLang(QString::fromUtf8("Возможные причины ошибки:"),
                       QStringLiteral("Possible reasons of error:")) +
            br;
    text += QStringLiteral("1 - ") +
            ChooseLang(QString::fromUtf8("Таблица или просмотр не существует;"),
                       QStringLiteral("Table or view does not exist; ")) +
            ChooseLang(QString::fromUtf8("Неверно выбрана база данных;"),
                       QStringLiteral("Data base is not correctly selected; "));
    if (!ProcessObjects::exists() || !ProcessObjects::instance().debugSwitchOn()) {
        return text;
    }
    text +=
        br +
        ChooseLang(QString::fromUtf8(
                       "2 - Права пользователя на соответствующие таблицы или просмотры БД не "
                       "определены;\n3 - Некорректный SQL текст:\n   а) Схема для порсмотра или "
                       "таблицы не определена;\n   б) Макросы не определены (пререкройте "
                       "процедуру \"PrepareQueryMacros\" );"),
                   QStringLiteral("2 - The user rights for DB tables or views is not defined;\n3 - "
                                  "The incorrect SQL text:\n   a) The scheme for table or view is "
                                  "not defined;\n   b) The macro is not defined (Reassign "
                                  "\"PrepareQueryMacros\" procedure);"));
    text += br + br + QStringLiteral("---debug") + QString(100, QLatin1Char('-')) + br + br;
    text += ChooseLang(QString::fromUtf8("компонент: \""), QStringLiteral("component: \"")) +
            query.name() + QLatin1Char('"') + br + br;
    text += QStringLiteral("SQL:") + br + br + query.sql() + br;
    if (!query.macros().isEmpty()) {
        text += ChooseLang(QString::fromUtf8("макросы:"), QStringLiteral("macros:")) + br;
        for (const db::Macro& macro : query.macros()) {
            text += macro.name() + QStringLiteral(" = ") + macro.value() + br;
        }
    }
    return text;
}

QTableView* TBaseForm::GetCurrentGrid() {
    if (auto* grid = qobject_cast<QTableView*>(focusWidget())) {
        return grid;
    }
    ShowKindMsg(
        ChooseLang(QString::fromUtf8("Выберите таблицу"), QStringLiteral("Select the table")),
        ckWarning);
    return nullptr;
}

void TBaseForm::RunNavigation(const std::function<void(db::Query&)>& step) {
    QTableView* grid = GetCurrentGrid();
    db::Query* dataSet = grid ? DataSetOfGrid(*grid) : nullptr;
    if (dataSet && dataSet->isActive()) {
        step(*dataSet);
    }
}

void TBaseForm::pFirstExecute() {
    RunNavigation([](db::Query& q) { q.first(); });
}
void TBaseForm::pPrevExecute() {
    RunNavigation([](db::Query& q) { q.prior(); });
}
void TBaseForm::pNextExecute() {
    RunNavigation([](db::Query& q) { q.next(); });
}
void TBaseForm::pLastExecute() {
    RunNavigation([](db::Query& q) { q.last(); });
}
void TBaseForm::pRefreshExecute() {
    RunNavigation([](db::Query& q) { q.refresh(); });
}

IDBGrid* TBaseForm::ToolGrid(db::Query*& dataSet) {
    dataSet = nullptr;
    QTableView* grid = GetCurrentGrid();
    IDBGrid* intf = grid ? FGridInts.FindByControl(grid) : nullptr;
    if (!intf) {
        return nullptr;
    }
    try {
        dataSet = intf->GetDataSet();
    } catch (const std::exception& e) {
        ShowKindMsg(QString::fromUtf8(e.what()), ckError);
        return nullptr;
    }
    if (dataSet) {
        // A list closed by a lost connection: the operator hears of the connection.
        dataSet->requireConnection();
        // A list opened after its grid was set up has fields without marks until now.
        PrepareFieldTags(*dataSet);
    }
    return dataSet ? intf : nullptr;
}

void TBaseForm::DoFind() {
    db::Query* dataSet = nullptr;
    IDBGrid* intf = ToolGrid(dataSet);
    if (!intf || !dataSet->isActive() || dataSet->isEmpty()) {
        return;
    }
    const int searched =
        TDudEravLib::Instance().FindByDBGrid(*intf->GetToolDataSet(), intf->GetGrid()->toolTip(),
                                             FindStartColumn(*intf, *dataSet), LanguageId());
    FindFinished(*dataSet, searched);
}

int TBaseForm::FindStartColumn(IDBGrid& grid, db::Query& dataSet) {
    if (auto* view = qobject_cast<QTableView*>(grid.GetGrid())) {
        if (db::Field* field = grid.GetColField(view->currentIndex().column())) {
            return std::max(dataSet.fieldIndex(field->name()), 0);
        }
    }
    return 0;
}

void TBaseForm::DoSort() {
    db::Query* dataSet = nullptr;
    IDBGrid* intf = ToolGrid(dataSet);
    if (!intf) {
        return;
    }
    gridtools::IDataSet* tools = intf->GetToolDataSet();
    if (!tools->canSort()) {
        ShowKindMsg(text(common::kSortingImpossible), ckWarning);
        return;
    }
    TDudEravLib::Instance().SortDBGrid(*tools, intf->GetGrid()->toolTip(), LanguageId());
}

void TBaseForm::DoFilter() {
    db::Query* dataSet = nullptr;
    if (IDBGrid* intf = ToolGrid(dataSet)) {
        TDudEravLib::Instance().FilterByDBGrid(*intf->GetToolDataSet(), intf->GetGrid()->toolTip(),
                                               LanguageId());
        AfterFilter();
    }
}

void TBaseForm::DoReport() {
    db::Query* dataSet = nullptr;
    IDBGrid* intf = ToolGrid(dataSet);
    if (!intf || !dataSet->isActive() || dataSet->isEmpty()) {
        return;
    }
    // Our queries have no master and detail, so a report has one data set.
    TDudEravLib::Instance().GridReport(*intf->GetToolDataSet(), nullptr, intf->GetGrid()->toolTip(),
                                       LanguageId());
}

void TBaseForm::ActionList1Update() {
    UpdateGridActions(nullptr);
}

void TBaseForm::UpdateGridActions(db::Query* dataSet) {
    QWidget* focused = focusWidget();
    IDBGrid* intf = focused ? FGridInts.FindByControl(focused) : nullptr;
    if (!intf) {
        return;
    }
    if (!dataSet) {
        dataSet = intf->GetDataSet();
    }
    const bool rows = dataSet && dataSet->isActive() && !dataSet->isEmpty();
    pFind->setVisible(rows);
    pReport->setVisible(rows);
}

bool TBaseForm::GetCheckFldValue(const db::Field* field) {
    return comunits::GetCheckFldValue(field);
}

void TBaseForm::SetCheckFldValue(db::Field* field, bool marked) {
    comunits::SetCheckFldValue(field, marked);
}

bool TBaseForm::DrawCheckCell(IDBGrid& grid, QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index, db::Field* field) {
    db::Query* dataSet = grid.GetDataSet();
    const bool empty = !dataSet || !dataSet->isActive() || dataSet->isEmpty();
    if (!field || !NameIs(field->name(), FCheckFieldName)) {
        return false;
    }
    QWidget* widget = grid.GetGrid();
    painter->fillRect(option.rect, widget->palette().color(QPalette::Button));
    const bool checked = !empty && IsMarkedValue(*field, index.data(Qt::EditRole));
    DrawCheckBox(painter, option, checked, !empty, widget);
    return true;
}

void TBaseForm::GridKeyDown(IDBGrid& grid, QKeyEvent& event) {
    // The grid gets the key as well.
    if (event.key() == Qt::Key_Space && event.modifiers() == Qt::NoModifier) {
        if (db::Query* dataSet = grid.GetDataSet()) {
            SetRCheck(dataSet);
        }
    }
}

void TBaseForm::GridCellClick(IDBGrid& grid, db::Field* field) {
    db::Query* dataSet = grid.GetDataSet();
    if (field && dataSet && dataSet->isActive() && !dataSet->isEmpty()) {
        DoCheckIfNeed(field);
    }
}

bool TBaseForm::DoCheckIfNeed(db::Field* field) {
    if (!field) {
        throw TAppError(QStringLiteral("TBaseForm.DoCheckIfNeed: \n fld = nil"));
    }
    if (!NameIs(field->name(), FCheckFieldName)) {
        return false;
    }
    if (!field->query()) {
        throw TAppError(QStringLiteral("TBaseForm.DoCheckIfNeed: \n fld.DataSet = nil"));
    }
    SetRCheck(field->query());
    return true;
}

void TBaseForm::SetRCheck(db::Query* dataSet) {
    if (!dataSet) {
        throw TAppError(QStringLiteral("TBaseForm.SetRCheck: \nDS = nil"));
    }
    // A data set whose controls are held is in the middle of a change of many rows.
    if (!dataSet->isActive() || dataSet->isEmpty() || dataSet->controlsDisabled()) {
        return;
    }
    db::Field& field = dataSet->fieldByName(FCheckFieldName);
    dataSet->edit();
    SetCheckFldValue(&field, !GetCheckFldValue(&field));
    dataSet->post();
}

bool TBaseForm::HasMarkHandlers(db::Query& dataSet, int mode) {
    return static_cast<bool>(GetMarkHandler2(dataSet, mode));
}

IDBGrid::MarkEvent TBaseForm::GetMarkHandler1(db::Query&, int) {
    return {};
}

IDBGrid::MarkEvent TBaseForm::GetMarkHandler2(db::Query&, int) {
    return {};
}

void TBaseForm::RunMarks(QWidget* grid, int mode) {
    IDBGrid* intf = grid ? FGridInts.FindByControl(grid) : nullptr;
    if (!intf || !intf->GetDataSet() || !intf->GetIsNeedCheck()) {
        SystemBeep();
        return;
    }
    db::Query& dataSet = *intf->GetDataSet();
    SetBusy(true);
    try {
        if (HasMarkHandlers(dataSet, mode)) {
            const auto before = GetMarkHandler1(dataSet, mode);
            const auto after = GetMarkHandler2(dataSet, mode);
            mode == gridtools::kSelectAll     ? intf->CheckAllEx(before, after)
            : mode == gridtools::kUnselectAll ? intf->UncheckAllEx(before, after)
                                              : intf->InvertCheckEx(before, after);
        } else {
            mode == gridtools::kSelectAll     ? intf->CheckAll()
            : mode == gridtools::kUnselectAll ? intf->UncheckAll()
                                              : intf->InvertCheck();
        }
    } catch (...) {
        SetBusy(false);
        throw;
    }
    SetBusy(false);
}

void TBaseForm::DoCheckAll(QWidget* grid) {
    RunMarks(grid, gridtools::kSelectAll);
}

void TBaseForm::DoUncheckAll(QWidget* grid) {
    RunMarks(grid, gridtools::kUnselectAll);
}

void TBaseForm::DoInvertCheck(QWidget* grid) {
    RunMarks(grid, gridtools::kInvertSelection);
}

void TBaseForm::PrepareFieldTags(db::Query& dataSet) {
    comunits::PrepareFieldTags(dataSet);
}

void TBaseForm::RefreshKeepPosition(db::Query& dataSet) {
    if (!dataSet.isActive() || dataSet.fieldCount() == 0) {
        return;
    }
    const QString name = dataSet.field(0).name();
    const QVariant value =
        dataSet.currentRow() >= 0 ? dataSet.value(dataSet.currentRow(), 0) : QVariant();
    const db::ControlsDisabled disabled(dataSet);
    dataSet.refresh();
    if (!value.isNull()) {
        dataSet.locate(name, value, db::Query::PartialKey);
    }
}

void TBaseForm::RefreshToLast(db::Query& dataSet) {
    const db::ControlsDisabled disabled(dataSet);
    dataSet.refresh();
    dataSet.last();
}

// --- window events ------------------------------------------------------------------------

void TBaseForm::contextMenuEvent(QContextMenuEvent* event) {
    // The menu belongs to the grids: anywhere else it stays closed.
    if (qobject_cast<QTableView*>(focusWidget())) {
        PopupMenu1->popup(event->globalPos());
    }
    event->accept();
}

QRect TBaseForm::MaximisedGeometry() const {
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QWidget* mainWindow = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != this && top->isVisible() && top->inherits("QMainWindow")) {
            mainWindow = top;
            break;
        }
    }
    if (!mainWindow) {
        return QRect(area.left(), 500, area.width(), 600);
    }
    const int top = mainWindow->frameGeometry().top() + mainWindow->frameGeometry().height();
    return QRect(area.left(), top, area.width(), area.bottom() + 1 - top);
}

void TBaseForm::changeEvent(QEvent* event) {
    TComBaseForm::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) {
        setGeometry(MaximisedGeometry());
    }
}

}  // namespace comunits
