/*
 * Runs the dialog that lists requests and lets the operator confirm or deny the marked ones. The
 * first FormShow loads the rows for the chosen dates; the radio groups then narrow them through
 * the query's filter without reopening it. Actions pass through RunAction, which guards the
 * handler and afterwards updates which actions are enabled. Confirm and deny hand the query and
 * the package to free functions, and two auto-confirm flags read from the stored parameters help
 * decide whether these actions are offered.
 */
#include "requests/uDRRequest.h"

#include <QAction>
#include <QPushButton>

#include "comunits/DialogHost.h"
#include "comunits/uClockTime.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TRadioGroup.h"
#include "comunits/widgets/TScrollDateTime.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/ControlsDisabled.h"
#include "db/Package.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "requests/uDRParams.h"
#include "requests/uDRRequestDecide.h"
#include "requests/uDRRequestQuery.h"
#include "requests/uDRRequestUi.h"
#include "requests/uDRSettings.h"
#include "requests/uSelectDRSettings.h"

namespace requests {

TfmDRRequest::TfmDRRequest(QWidget* owner, const QString& shema, db::Session* session)
    : TMainBaseForm(owner, shema, session), FUi(std::make_unique<TfmDRRequestUi>()) {
    setObjectName(QStringLiteral("fmDRRequest"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    OraQuery1->setName(QStringLiteral("OraQuery1"));
    SetupDRRequestQuery(*OraQuery1);
    opZADADAdidoJobPack = new db::Package(this);
    opZADADAdidoJobPack->setName(QStringLiteral("opZADADAdidoJobPack"));
    // The scheme part is a placeholder that the scheme binding replaces.
    opZADADAdidoJobPack->setQualifiedName(QStringLiteral("SHEMA.KVR_EXPORT_OUT_PACK"));
    FUi->Build(*this, *ClientArea, *OraQuery1);
    // Comes after Build, because it dereferences the actions and radio groups held in FUi.
    ConnectControls();
    resize(1100, 640);
}

// Defined here, where TfmDRRequestUi is a complete type, as deleting it through the smart pointer
// requires.
TfmDRRequest::~TfmDRRequest() = default;

void TfmDRRequest::ConnectControls() {
    const std::pair<QAction*, void (TfmDRRequest::*)()> handlers[] = {
        {FUi->acCheckAll, &TfmDRRequest::acCheckAllExecute},
        {FUi->acUnCheckAll, &TfmDRRequest::acUnCheckAllExecute},
        {FUi->acInvertCheck, &TfmDRRequest::acInvertCheckExecute},
        {FUi->acDRRequestConfirm, &TfmDRRequest::acDRRequestConfirmExecute},
        {FUi->acDRRequestDeny, &TfmDRRequest::acDRRequestDenyExecute},
        {FUi->acDRSettings, &TfmDRRequest::acDRSettingsExecute},
        {FUi->acSetFilter, &TfmDRRequest::acSetFilterExecute},
    };
    for (const auto& [action, handler] : handlers) {
        // action and handler are captured by value, since the table they come from is gone once
        // this method returns.
        connect(action, &QAction::triggered, this,
                [this, action, handler] { RunAction(action, handler); });
    }
    for (comunits::TRadioGroup* group :
         {FUi->rgClientsType, FUi->rgState, FUi->rgRequestType, FUi->rgChecks}) {
        // The four groups can share one handler because it rebuilds the whole filter from all of
        // them at each click.
        connect(group, &comunits::TRadioGroup::clicked, this,
                [this] { comunits::RunGuarded([this] { rgClientsTypeClick(); }); });
    }
    // The actions follow the rows, as an idle update would.
    connect(OraQuery1, &db::Query::resetDone, this, [this] { ActionList1Update(); });
    connect(OraQuery1, &db::Query::rowRemoved, this, [this] { ActionList1Update(); });
}

void TfmDRRequest::RunAction(QAction* action, void (TfmDRRequest::*handler)()) {
    if (action->isEnabled()) {
        comunits::RunGuarded([this, handler] { (this->*handler)(); });
    }
    // Runs also when the handler was skipped, so the enabled states match the current rows and
    // flags again.
    ActionList1Update();
}

void TfmDRRequest::LoadImages() {
    TMainBaseForm::LoadImages();
    FUi->LoadImages();
}

void TfmDRRequest::SetTexts() {
    // The base class goes first, so the texts below replace whatever it gave the same actions.
    TMainBaseForm::SetTexts();
    setWindowTitle(lang::vrstrRequestsManagement1);
    // The window's actions and the template's take the list's own texts.
    const std::pair<QAction*, const QString*> actions[] = {
        {FUi->acCheckAll, &lang::rstracSelAllC},
        {FUi->acUnCheckAll, &lang::rstracDeSelAllC},
        {FUi->acInvertCheck, &lang::rstracInvSelC},
        {FUi->acDRRequestConfirm, &lang::rstrDRRequestConfirm},
        {FUi->acDRRequestDeny, &lang::rstrDRRequestDeny},
        {FUi->acDRSettings, &lang::rstrDRSettings},
        {FUi->acSetFilter, &lang::rstrEvJrnSetFilter},
        {pFirst, &lang::rstrFirstRec},
        {pPrev, &lang::rstrPriorRec},
        {pNext, &lang::rstrNextRec},
        {pLast, &lang::rstrLastRec},
        {pRefresh, &lang::rstrRefreshData},
        {pFind, &lang::rstracFindC},
        {pSort, &lang::rstracSortC},
        {pFilter, &lang::rstracFilterC},
        {pReport, &lang::rstracReportC},
    };
    for (const auto& [action, text] : actions) {
        action->setText(*text);
        action->setToolTip(*text);
    }
    OkBtn->setText(lang::rstrExitShort);
    FUi->SetTexts(*this);
    SetDRRequestQueryTexts(*OraQuery1);
}

void TfmDRRequest::FormCreate() {
    TMainBaseForm::FormCreate();
    ReadAutoConfirm();
}

void TfmDRRequest::ReadAutoConfirm() {
    // ParamIsSet truncates the stored number: 1.0 turns the flag on, 0 or 2 turns it off.
    FAutoConfirmDR = ParamIsSet(GetDRParam(GetSession(), GetShema(), drparam::AutoConfirm));
    FAutoConfirmOIL = ParamIsSet(GetDRParam(GetSession(), GetShema(), drparam::OilAutoConfirm));
}

void TfmDRRequest::FormShow() {
    TMainBaseForm::FormShow();
    // Rows are loaded at the first showing only; a window shown again keeps its range and its
    // rows.
    if (FShown) {
        return;
    }
    FShown = true;
    acSetFilterExecute();
    // Follows the opening of the query, because the titles and column widths are fitted to its
    // fields.
    SetFieldTitles();
    ActionList1Update();
}

void TfmDRRequest::SetFieldTitles() {
    SetDRRequestQueryTexts(*OraQuery1);
    FUi->dbgrdDRRequest->setTitleGroup(QStringLiteral("DATE_BEGIN"), lang::rstrDRValidityPeriod);
    FUi->dbgrdDRRequest->setTitleGroup(QStringLiteral("DATE_END"), lang::rstrDRValidityPeriod);
    FUi->dbgrdDRRequest->fitColumnsToFields();
}

void TfmDRRequest::acSetFilterExecute() {
    // Lives until the method returns, so it spans both the closing and the reopening of the query.
    db::ControlsDisabled suspended(*OraQuery1);
    OraQuery1->close();
    // The range is set while the query is closed. Only calendar dates are passed on; the times of
    // day held by the control are dropped.
    SetDRRequestRange(*OraQuery1, FUi->sdtDateFilter->DateBegin().date(),
                      FUi->sdtDateFilter->DateEnd().date());
    OraQuery1->open();
}

void TfmDRRequest::SetDateRange(const QDateTime& begin, const QDateTime& end) {
    FUi->sdtDateFilter->SetRange(begin, end);
}

void TfmDRRequest::rgClientsTypeClick() {
    db::ControlsDisabled suspended(*OraQuery1);
    // Switched off while the text changes and on again afterwards, so the new condition takes
    // effect in one step.
    OraQuery1->setFiltered(false);
    // The groups are passed as item positions, so the order of their items must agree with what
    // DRRequestFilter expects. Reordering a group means changing both.
    OraQuery1->setFilter(DRRequestFilter(FUi->rgRequestType->itemIndex(),
                                         FUi->rgClientsType->itemIndex(), FUi->rgState->itemIndex(),
                                         FUi->rgChecks->itemIndex()));
    OraQuery1->setFiltered(true);
}

void TfmDRRequest::acCheckAllExecute() {
    DoCheckAll(FUi->dbgrdDRRequest);
}

void TfmDRRequest::acUnCheckAllExecute() {
    DoUncheckAll(FUi->dbgrdDRRequest);
}

void TfmDRRequest::acInvertCheckExecute() {
    DoInvertCheck(FUi->dbgrdDRRequest);
}

// Works as a pair with FindFinished: that one stores the column of a search in FSearchFields, and
// this one asks the same object where the next search starts.
int TfmDRRequest::FindStartColumn(comunits::IDBGrid&, db::Query& dataSet) {
    return FSearchFields.StartOf(dataSet);
}

void TfmDRRequest::FindFinished(db::Query& dataSet, int column) {
    FSearchFields.Remember(dataSet, column);
}

comunits::TBaseForm::TGridIntClass TfmDRRequest::DynamicAssignGridIntClass(
    comunits::TDBGrid& grid) {
    // The cast gives null for other kinds of grid, which then get the base class's choice.
    if (qobject_cast<comunits::TwwDBGrid*>(&grid)) {
        return &TBaseForm::WwDBGridIntObj;
    }
    return TMainBaseForm::DynamicAssignGridIntClass(grid);
}

void TfmDRRequest::ActionList1Update() {
    TMainBaseForm::ActionList1Update();
    // isActive() is tested first, so a closed query counts as having no rows and isEmpty() is not
    // asked.
    const bool rows = OraQuery1->isActive() && !OraQuery1->isEmpty();
    for (QAction* action : {FUi->acCheckAll, FUi->acUnCheckAll, FUi->acInvertCheck}) {
        action->setEnabled(rows);
    }
    // Deciding by hand is off when there are no rows or when both flags are set. With only one
    // set, confirm and deny stay enabled, because the other kind of request is not confirmed
    // automatically.
    const bool manual = rows && !(FAutoConfirmDR && FAutoConfirmOIL);
    FUi->acDRRequestConfirm->setEnabled(manual);
    FUi->acDRRequestDeny->setEnabled(manual);
}

void TfmDRRequest::acDRSettingsExecute() {
    ShowDRSettings(GetSession(), GetShema());
    // The flags are read again in case the dialog changed them; the update that ends RunAction
    // then applies them to confirm and deny.
    ReadAutoConfirm();
}

TDRDecisionHost TfmDRRequest::DecisionHost() {
    TDRDecisionHost host;
    host.owner = this;
    db::Session* session = GetSession();
    const QString shema = GetShema();
    // Session and scheme are captured by value, so the callback does not reach into the window;
    // the session itself must outlive the host.
    host.param = [session, shema](const QString& name) { return GetDRParam(session, shema, name); };
    // Begin, price and end are references, so the dialog's choices travel back through them. The
    // result is true only for Accepted; any other way of closing the dialog counts as a refusal.
    host.selectSettings = [session, shema](QDate& begin, double& price, QDate& end) {
        return ShowSelectDRSettings(session, shema, begin, price, end) == QDialog::Accepted;
    };
    return host;
}

void TfmDRRequest::acDRRequestConfirmExecute() {
    ConfirmMarkedRequests(*OraQuery1, *opZADADAdidoJobPack, DecisionHost());
}

void TfmDRRequest::acDRRequestDenyExecute() {
    // Denying gets just the window as owner, not a decision host, so no parameters or settings
    // choice are handed over.
    DenyMarkedRequests(*OraQuery1, *opZADADAdidoJobPack, this);
}

int ShowDRRequest(db::Session* session, const QString& shema, QWidget* owner) {
    auto window = comunits::TComBaseForm::Create<TfmDRRequest>(owner, shema, session);
    const TDRRequestRange range = DefaultDRRequestRange(comunits::ClockNow());
    // Must come before exec(): the first FormShow loads the rows with whatever range the date
    // control holds at that moment.
    window->SetDateRange(range.begin, range.end);
    return comunits::dialogHost().exec(*window);
}

}  // namespace requests
