#include "clients/UMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>

#include "about/AboutApi.h"
#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "clients/UClientEdit.h"
#include "clients/UMainUi.h"
#include "clients/ufrmExportClientList.h"
#include "clients/ufrmReloadTRNDialog.h"
#include "comunits/uAppError.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uShemaForm.h"
#include "comunits/uUnsavedSettings.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "db/Abort.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/Session.h"
#include "exchange/uFormConfig.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/system/ProgramFolder.h"
#include "requests/uDRRequest.h"

namespace clients {
namespace {

using comunits::ModalResult;
using comunits::TMsgDlgType;

const QColor kNotExchangeGrey(221, 221, 221);
const QColor kMarkColumnSilver(192, 192, 192);
static_assert(TfrmMain::spPanelCount == TfrmMainUi::kStatusPanels);

// Runs the about box library's modal window through the dialog host.
class AboutRunner final : public about::IDialogRunner {
public:
    int execDialog(QDialog& dialog) override { return comunits::dialogHost().exec(dialog); }
};

}  // namespace

TfrmMain::TfrmMain(app::TdmMain& dataModule, QWidget* parent)
    : TfmMainKVR(parent), FDataModule(dataModule), FUi(std::make_unique<TfrmMainUi>()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window);
    FUi->CreateActions(*this);
    FUi->CreateControls(*this, GridTools());
    ConnectControls();
    FormCreate();
    if (lang::Translator().Languages().isEmpty()) {
        FDataModule.SetLanguageId(lang::kBuiltInLanguageId);
    }
    BuildLanguageMenu();
    SetTexts();
    LoginAndOpen();
    UpdateServiceState();
}

TfrmMain::~TfrmMain() {
    // The data module outlives the window: its signals must not reach the freed controls.
    QObject::disconnect(&FDataModule.sesMain(), nullptr, this, nullptr);
    for (db::Query* query :
         {&FDataModule.oqNoLNR(), &FDataModule.oqIsLNR(), &FDataModule.oqBonusClub()}) {
        QObject::disconnect(query, nullptr, this, nullptr);
    }
}

void TfrmMain::ConnectControls() {
    const std::pair<QAction*, void (TfrmMain::*)()> handlers[] = {
        {FUi->actReconnect, &TfrmMain::actReconnectExecute},
        {FUi->actChangeScheme, &TfrmMain::actChangeSchemeExecute},
        {FUi->actExit, &TfrmMain::actExitExecute},
        {FUi->acReloadTRN, &TfrmMain::acReloadTRNExecute},
        {FUi->actExchangeSettings, &TfrmMain::actExchangeSettingsExecute},
        {FUi->actRegisterServices, &TfrmMain::actRegisterServicesExecute},
        {FUi->acDRRequest, &TfrmMain::acDRRequestExecute},
        {FUi->actAbout, &TfrmMain::actAboutExecute},
        {FUi->actEditClient, &TfrmMain::actEditClientExecute},
        {FUi->acExportClientList, &TfrmMain::acExportClientListExecute},
        {FUi->acSelAll, &TfrmMain::acSelAllExecute},
        {FUi->acInvSel, &TfrmMain::acInvSelExecute},
        {FUi->acDeSelAll, &TfrmMain::acDeSelAllExecute}};
    for (const auto& [action, handler] : handlers) {
        connect(action, &QAction::triggered, this, [this, handler = handler] {
            comunits::RunGuarded([this, handler] { (this->*handler)(); });
        });
    }
    comunits::TDBGrid* const grid = FUi->grdClients;
    grid->setOwnCellPainter([this](QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i,
                                   db::Field*) { PaintClientCell(p, o, i); });
    connect(grid, &comunits::TDBGrid::cellClicked, this, [this](db::Field* field) {
        if (field && field->name() == QLatin1String("RCHECK")) {
            comunits::RunGuarded([this] { ToggleMark(); });
        }
    });
    connect(grid, &comunits::TDBGrid::gridKeyPressed, this, [this](QKeyEvent* event) {
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
            event->accept();
            comunits::RunGuarded([this] { ToggleMark(); });
        }
    });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (FUi->actEditClient->isEnabled()) {
            FUi->actEditClient->trigger();
        }
    });
    for (comunits::TRadioGroup* group :
         {FUi->rgSrc, FUi->rgClientsType, FUi->rgState, FUi->rgChecks}) {
        connect(group, &comunits::TRadioGroup::clicked, this,
                [this] { comunits::RunGuarded([this] { rgSrcClick(); }); });
    }
    // A lost session offers the card, which then tells why it cannot open.
    connect(&FDataModule.sesMain(), &db::Session::connectionChanged, this,
            &TfrmMain::actMainUpdate);
}

void TfrmMain::BuildLanguageMenu() {
    FUi->miLanguageSelect->clear();
    FUi->miLang_RU = FUi->miLanguageSelect->addAction(QString());
    FUi->miLang_RU->setObjectName(QStringLiteral("miLang_RU"));
    FUi->miLang_RU->setData(lang::kBuiltInLanguageId);
    FUi->miLang_RU->setCheckable(true);
    connect(FUi->miLang_RU, &QAction::triggered, this,
            [this] { comunits::RunGuarded([this] { SelectLanguage(FUi->miLang_RU); }); });
    for (const lang::TLanguageInfo& info : lang::Translator().Languages()) {
        if (info.LangId == FUi->miLang_RU->data().toInt()) {
            continue;
        }
        QAction* item = FUi->miLanguageSelect->addAction(info.LangName);
        item->setObjectName(QStringLiteral("miLang_%1").arg(info.LangId));
        item->setData(info.LangId);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
                [this, item] { comunits::RunGuarded([this, item] { SelectLanguage(item); }); });
    }
    SetCheckedLanguage(FDataModule.LanguageId());
}

void TfrmMain::SetCheckedLanguage(int id) {
    // Of two files with one id the translator takes the last: its item carries the mark.
    QAction* inForce = nullptr;
    for (QAction* item : FUi->miLanguageSelect->actions()) {
        if (item->data().toInt() == id) {
            inForce = item;
        }
    }
    // No item of the current id: "Русский" carries the mark, the id stays.
    if (!inForce) {
        inForce = FUi->miLang_RU;
    }
    for (QAction* item : FUi->miLanguageSelect->actions()) {
        item->setChecked(item == inForce);
    }
}

void TfrmMain::SelectLanguage(QAction* item) {
    const int id = item->data().toInt();
    if (id == FDataModule.LanguageId()) {
        // The click took the check off this item; it alone gets it back.
        for (QAction* other : FUi->miLanguageSelect->actions()) {
            other->setChecked(other == item);
        }
        return;
    }
    FDataModule.SetLanguageId(id);
    if (FClientQuery) {
        FClientQuery->disableControls();
        FClientQuery->close();
    }
    struct Enable {
        db::Query* q;
        ~Enable() {
            if (q) {
                q->enableControls();
            }
        }
    } enable{FClientQuery};
    lang::Translator().SelectLanguage(id);
    SetTexts();
    for (QAction* other : FUi->miLanguageSelect->actions()) {
        other->setChecked(other == item);
    }
    FillStatusBar();
    if (FClientQuery) {
        FClientQuery->open();
        if (!FClientQuery->isEmpty()) {
            const QVariant first =
                FClientQuery->value(0, FClientQuery->fieldIndex(QStringLiteral("CLIENT_ID")));
            FClientQuery->locate(QStringLiteral("CLIENT_ID"), first);
        }
    }
    actMainUpdate();
}

void TfrmMain::SetTexts() {
    setWindowTitle(lang::rstrMainCaption);
    FUi->ApplyTexts(GridTools());
    app::SetClientQueryTexts(FDataModule.oqIsLNR(), {app::ClientRowSet::IsLnr, false});
    app::SetClientQueryTexts(FDataModule.oqNoLNR(), {app::ClientRowSet::NoLnr, false});
    app::SetClientQueryTexts(FDataModule.oqBonusClub(), {app::ClientRowSet::BonusClub, false});
    FDataModule.ConDlg().SetTexts();
    SetCheckedLanguage(FDataModule.LanguageId());
}

db::Query* TfrmMain::SelectClientQuery() {
    const int lnr =
        FDataModule.opKVRExportOutPack().callFunction(QStringLiteral("CHECK_LNR")).toInt();
    db::Query* query = &FDataModule.oqNoLNR();
    if (FBonusMode) {
        query = &FDataModule.oqBonusClub();
    } else if (lnr != 0) {
        query = &FDataModule.oqIsLNR();
    }
    FDataModule.SetLnrMode(query == &FDataModule.oqIsLNR());
    FUi->grdClients->setQuery(query);
    FUi->dbnavClients->setQuery(query);
    query->open();
    return query;
}

bool TfrmMain::LoginAndOpen(bool keepSourceGroup) {
    // Until the list is open, a missing table means this login has no place in the scheme.
    const app::TdmMain::TLoginChecks checks(FDataModule);
    if (!FDataModule.ConnectToActiveScheme()) {
        Terminate();
        return false;
    }
    try {
        db::Query& bonus = FDataModule.oqIsBonusClub();
        bonus.open();
        if (bonus.isEmpty()) {
            throw comunits::TAppError(QStringLiteral("v_kvr_is_bonus: no row"));
        }
        bonus.first();
        FBonusMode = bonus.fieldByName(QStringLiteral("BONUS_CLUB")).asInteger() != 0;
        bonus.close();
        if (!FOrdersRestored) {
            // Before the list first opens, so it is read once, in the saved order.
            FOrdersRestored = true;
            comunits::TUnsavedSettings restoring;
            FDataModule.RestoreQueryOrder(FDataModule.oqNoLNR());
            FDataModule.RestoreQueryOrder(FDataModule.oqIsLNR());
        }
        db::Query* const previous = FClientQuery;
        FClientQuery = SelectClientQuery();
        // Another query opens unfiltered: it takes the filter the groups show.
        if (FClientQuery != previous) {
            rgSrcClick();
        }
        const int lnrField = FClientQuery->fieldIndex(QStringLiteral("CLIENT_LNR"));
        for (int row = 0;
             !keepSourceGroup && row < FClientQuery->totalRecordCount() && lnrField >= 0; ++row) {
            if (FClientQuery->storedValue(row, lnrField).toInt() == 1) {
                FUi->rgSrc->setItemIndex(srcBoth);
                break;
            }
        }
        connect(FClientQuery, &db::Query::currentChanged, this, &TfrmMain::UpdateDescription,
                Qt::UniqueConnection);
        connect(FClientQuery, &db::Query::resetDone, this, &TfrmMain::UpdateDescription,
                Qt::UniqueConnection);
        // The actions follow the list: opened, closed, filtered, refreshed, moved, a row gone.
        connect(FClientQuery, &db::Query::resetDone, this, &TfrmMain::actMainUpdate,
                Qt::UniqueConnection);
        for (auto rowSignal :
             {&db::Query::currentChanged, &db::Query::rowChanged, &db::Query::rowRemoved}) {
            connect(FClientQuery, rowSignal, this, &TfrmMain::actMainUpdate, Qt::UniqueConnection);
        }
        actMainUpdate();
        UpdateDescription();
        FillStatusBar();
    } catch (const db::Abort&) {
        Terminate();
        return false;
    } catch (const std::exception& e) {
        comunits::ShowMessageDlg(lang::rstrDBConnectError + QString::fromUtf8(e.what()),
                                 TMsgDlgType::mtError, {ModalResult::OK});
        Terminate();
        return false;
    }
    return true;
}

void TfrmMain::FillStatusBar() {
    db::Session& session = FDataModule.sesMain();
    FUi->StatusPanels[spServer]->setText(lang::rstrServerName + session.server());
    FUi->StatusPanels[spUser]->setText(lang::rstrUserName + session.userName());
    FUi->StatusPanels[spScheme]->setText(lang::vrstrActiveSheme + QStringLiteral(": ") +
                                         FDataModule.Scheme());
    if (!session.connected()) {
        return;
    }
    db::Package& pack = FDataModule.opKVRExportOutPack();
    FUi->StatusPanels[spEmitent]->setText(lang::rstrEmitentName +
                                          pack.variable(QStringLiteral("GV_EMITENT")).toString());
    FUi->StatusPanels[spFilial]->setText(lang::rstrFilialName +
                                         pack.variable(QStringLiteral("GV_FILIAL")).toString());
}

QString TfrmMain::StatusText(StatusPanel panel) const {
    return panel >= 0 && panel < spPanelCount ? FUi->StatusPanels[panel]->text() : QString();
}

void TfrmMain::UpdateDescription() {
    const bool row = FClientQuery && FClientQuery->isActive() && FClientQuery->currentRow() >= 0;
    FUi->memDescr->setPlainText(row ? FClientQuery->value(QStringLiteral("DESCR")).toString()
                                    : QString());
}

void TfrmMain::showEvent(QShowEvent* event) {
    TfmMainKVR::showEvent(event);
    if (!FShown) {
        FShown = true;
        comunits::RunGuarded([this] { FormShow(); });
    }
}

void TfrmMain::FormShow() {
    // Without a login there is nothing of the database to show.
    if (!FDataModule.sesMain().connected()) {
        return;
    }
    // The version and parameter reads end the login's checks.
    const app::TdmMain::TLoginChecks checks(FDataModule);
    FUi->grdClients->setFocus();
    const QString version = FDataModule.GetDBVersion();
    if (version.left(7) != QLatin1String(kExpectedDbVersion)) {
        comunits::ShowMessageDlg(lang::vrstrCheckVersion, TMsgDlgType::mtError, {ModalResult::OK});
        Terminate();
    }
    setWindowTitle(windowTitle() + QStringLiteral(" (") + lang::rstrVersion + QStringLiteral(": ") +
                   version + QStringLiteral(")"));
    if (FDataModule.sesMain().connected()) {
        rgSrcClick();
    }
    FDataModule.SetExportNewClient(
        FDataModule.GetParamDef(QStringLiteral("EXPORT_NEW_CLIENT"), QStringLiteral("1")) ==
        QLatin1String("1"));
    actMainUpdate();
    FUi->grdClients->viewport()->update();
}

void TfrmMain::rgSrcClick() {
    if (!FClientQuery) {
        return;
    }
    const int source = FUi->rgSrc->itemIndex();
    const QString filter =
        app::ClientListFilter(FUi->rgClientsType->itemIndex(),
                              source == srcOC || source == srcLNR
                                  ? QStringLiteral("CLIENT_LNR = %1").arg(source == srcLNR ? 1 : 0)
                                  : QString(),
                              FUi->rgState->itemIndex(), FUi->rgChecks->itemIndex());
    // A filtered query takes another filter in one pass over the rows; the same one is put
    // in force again, the first row current, as a click always did.
    if (FClientQuery->filtered() && FClientQuery->filter() == filter) {
        FClientQuery->setFiltered(false);
    }
    FClientQuery->setFilter(filter);
    FClientQuery->setFiltered(true);
}

void TfrmMain::actMainUpdate() {
    if (!FClientQuery) {
        return;
    }
    FUi->actExchangeSettings->setVisible(FServiceRights != svNone);
    FUi->actRegisterServices->setVisible(FDataModule.RegisterMode());
    // A list closed by a lost connection keeps the card's action, which then says why.
    FUi->actEditClient->setEnabled((FClientQuery->isActive() && !FClientQuery->isEmpty()) ||
                                   !FDataModule.sesMain().connected());
    FUi->acExportClientList->setEnabled(FDataModule.ExportNewClient());
}

bool TfrmMain::TakesPartInExchange(int row) const {
    const auto value = [&](const char* field) {
        const int index = FClientQuery->fieldIndex(QString::fromLatin1(field));
        return index < 0 ? 0 : FClientQuery->value(row, index).toInt();
    };
    const int state = value("KVR_STATE_ID");
    return state == 4 ||
           (state == 1 && (!FDataModule.ExportNewClient() || value("EXPORT_TO_KVR") == 1));
}

void TfrmMain::PaintClientCell(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (!FClientQuery) {
        return;
    }
    const db::Field* field = FUi->grdClients->fieldAt(index.column());
    const bool empty = FClientQuery->isEmpty();
    if (field && field->name() == QLatin1String("RCHECK")) {
        painter->fillRect(option.rect, kMarkColumnSilver);
        const QVariant mark = index.data(Qt::EditRole);
        comunits::DrawCheckBox(painter, option, !mark.isNull() && mark.toDouble() == 1.0, !empty,
                               FUi->grdClients);
        return;
    }
    if (empty || index.row() >= FClientQuery->recordCount() || TakesPartInExchange(index.row())) {
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      selected ? option.palette.color(QPalette::Highlight) : kNotExchangeGrey);
    painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                             : option.palette.color(QPalette::Text));
    const QRect text = option.rect.adjusted(4, 0, -4, 0);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment align =
        alignment.isValid() ? Qt::Alignment(alignment.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
    painter->drawText(
        text, int(align | Qt::AlignVCenter),
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
}

void TfrmMain::ToggleMark() {
    if (!FClientQuery || !FClientQuery->isActive() || FClientQuery->isEmpty() ||
        FClientQuery->currentRow() < 0) {
        return;
    }
    db::Field& mark = FClientQuery->fieldByName(QStringLiteral("RCHECK"));
    FClientQuery->edit();
    mark.setValue(std::abs(mark.asInteger() - 1));
    FClientQuery->post();
}

void TfrmMain::SetAllMarks(app::MarkChange change) {
    if (!FClientQuery || !FClientQuery->isActive() || FClientQuery->isEmpty()) {
        return;
    }
    const QVariant clientId = FClientQuery->value(QStringLiteral("CLIENT_ID"));
    // Every row shown at the start is marked, also one that the new mark takes out of view.
    FClientQuery->changeShownRows(FClientQuery->fieldIndex(QStringLiteral("RCHECK")),
                                  [change](const QVariant& mark) {
                                      switch (change) {
                                          case app::MarkChange::Set:
                                              return QVariant(1);
                                          case app::MarkChange::Clear:
                                              return QVariant(0);
                                          case app::MarkChange::Invert:
                                              break;
                                      }
                                      return QVariant(std::abs(mark.toInt() - 1));
                                  });
    FClientQuery->locate(QStringLiteral("CLIENT_ID"), clientId);
}

void TfrmMain::UpdateServiceState() {
    const bool importInstalled = app::IsServiceInstalled(QString::fromLatin1(app::kImportService));
    const bool exportInstalled = app::IsServiceInstalled(QString::fromLatin1(app::kExportService));
    FServicesInstalled =
        ServiceSet((importInstalled ? svImport : svNone) | (exportInstalled ? svExport : svNone));
    FServiceRights = svNone;
    if (!FDataModule.sesMain().connected()) {
        actMainUpdate();
        return;
    }
    const QString me = comunits::GetLocalComputerName().toUpper();
    // Owners are read only for installed services, and only as far as the answer needs.
    const auto mine = [&](bool installed, QString (app::TdmMain::*owner)()) {
        return installed && (FDataModule.*owner)().toUpper() == me;
    };
    if (importInstalled && exportInstalled && mine(true, &app::TdmMain::GetExportServiceOwner) &&
        mine(true, &app::TdmMain::GetImportServiceOwner)) {
        FServiceRights = svBoth;
    } else if (mine(importInstalled, &app::TdmMain::GetImportServiceOwner)) {
        FServiceRights = svImport;
    } else if (mine(exportInstalled, &app::TdmMain::GetExportServiceOwner)) {
        FServiceRights = svExport;
    }
    actMainUpdate();
}

void TfrmMain::Terminate() {
    FTerminateRequested = true;
    // Takes effect once the message loop runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmMain::actExitExecute() {
    close();
}

int TfrmMain::LanguageId() const {
    return FDataModule.LanguageId();
}

bool TfrmMain::FormCloseQuery() {
    comunits::TUnsavedSettings saving;
    FDataModule.SaveQueryOrder(FDataModule.oqNoLNR());
    FDataModule.SaveQueryOrder(FDataModule.oqIsLNR());
    FDataModule.SaveQueryOrder(FDataModule.oqBonusClub());
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    comunits::RunGuarded([this] { FormCloseQuery(); });
    TfmMainKVR::closeEvent(event);
}

void TfrmMain::actReconnectExecute() {
    if (comunits::ShowMessageDlg(lang::rstrOverRegistQ, TMsgDlgType::mtConfirmation,
                                 {ModalResult::OK, ModalResult::Cancel}) != ModalResult::OK) {
        return;
    }
    FDataModule.Disconnect();
    LoginAndOpen(true);
}

void TfrmMain::actChangeSchemeExecute() {
    FPrevScheme = FDataModule.Scheme();
    const QString chosen = comunits::ShowSchemeDialog(FDataModule.IniFileName(),
                                                      comunits::SchemeDialogTextsFromTable(), this);
    if (chosen == FPrevScheme) {
        return;
    }
    FDataModule.SetActiveScheme(chosen);
    FDataModule.Disconnect();
    if (!LoginAndOpen()) {
        FDataModule.SetActiveScheme(FPrevScheme);
    }
    UpdateServiceState();
}

void TfrmMain::actEditClientExecute() {
    if (FClientQuery) {
        EditClient(*FClientQuery, this);
    }
}

void TfrmMain::acReloadTRNExecute() {
    if (FClientQuery) {
        ReloadTransactions(*FClientQuery, FDataModule.opKVRExportOutPack(), this);
    }
}

void TfrmMain::acExportClientListExecute() {
    ShowExportClientList(FDataModule.sesMain(), FDataModule.Scheme(), FDataModule.LnrMode(),
                         FBonusMode, this);
    if (FClientQuery && FClientQuery->isActive()) {
        const int recNo = FClientQuery->recNo();
        FClientQuery->refresh();
        FClientQuery->setRecNo(recNo);
    }
}

void TfrmMain::actExchangeSettingsExecute() {
    exchange::ShowExchangeSettings(FDataModule, FServiceRights, this, [this] {
        actMainUpdate();
        FUi->grdClients->viewport()->update();
    });
}

void TfrmMain::acDRRequestExecute() {
    requests::ShowDRRequest(&FDataModule.sesMain(), FDataModule.Scheme(), this);
}

void TfrmMain::actRegisterServicesExecute() {
    const QString me = comunits::GetLocalComputerName().toUpper();
    if (FServicesInstalled & svExport) {
        FDataModule.SetParam(QString::fromLatin1(app::kExportOwnerParam), me);
    }
    if (FServicesInstalled & svImport) {
        FDataModule.SetParam(QString::fromLatin1(app::kImportOwnerParam), me);
    }
    UpdateServiceState();
    FDataModule.SetRegisterMode(false);
    actMainUpdate();
    comunits::PlatformMessageBox(this, lang::vrstrCompRegistered + QLatin1Char(' ') + me,
                                 QApplication::applicationDisplayName(),
                                 comunits::MsgKind::Information, {ModalResult::OK});
}

void TfrmMain::actAboutExecute() {
    const QString name = QStringLiteral("DklConsoleAbout");
    const QString shown = QStringLiteral("DklConsoleAbout.dll");
    const QString folder = FLibraryFolder.isEmpty()
                               ? QString::fromStdU16String(platform::executableFolder().u16string())
                               : FLibraryFolder;
    QLibrary library(QDir(folder).filePath(name));
    if (!library.load()) {
        throw comunits::TAppError(lang::rstrCantLoad + QStringLiteral(" \"%1\"").arg(shown));
    }
    struct Unload {
        QLibrary& l;
        ~Unload() { l.unload(); }
    } unload{library};
    const auto show =
        reinterpret_cast<ShowAboutBoxLangSupportFn>(library.resolve("ShowAboutBoxLangSupport"));
    if (!show) {
        throw comunits::TAppError(lang::rstrFunctionNotFound +
                                  QStringLiteral(" \"%1\".\"ShowAboutBoxLangSupport\"").arg(shown));
    }
    AboutRunner runner;
    const auto setRunner =
        reinterpret_cast<SetAboutDialogRunnerFn>(library.resolve("SetAboutDialogRunner"));
    if (setRunner) {
        setRunner(&runner);
    }
    show(FDataModule.LanguageId(), 1);
    if (setRunner) {
        setRunner(nullptr);
    }
}

}  // namespace clients
