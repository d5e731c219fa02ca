#include "requests/uDRRequest.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "comunits/DialogHost.h"
#include "comunits/uClockTime.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "comunits/widgets/TScrollDateTime.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/ControlsDisabled.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "requests/uDRParams.h"
#include "requests/uDRRequestDecide.h"
#include "requests/uDRRequestQuery.h"
#include "requests/uDRSettings.h"
#include "requests/uSelectDRSettings.h"

namespace requests {
namespace {

constexpr const char* kCheckField = comunits::kMarkField.data();
constexpr const char* kRangeFormat = "dd.MM.yyyy HH:mm:ss";
// The image of "select all" in the template's image list; the other marks follow it.
constexpr int kCheckAllImage = 9;

QLabel* swatch(const char* name, int kind, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(24, 14);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, DRRequestColor(kind));
    label->setPalette(palette);
    label->setFrameShape(QFrame::Box);
    return label;
}

QLabel* legendText(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TfmDRRequest::TfmDRRequest(QWidget* owner, const QString& shema, db::Session* session)
    : TMainBaseForm(owner, shema, session) {
    setObjectName(QStringLiteral("fmDRRequest"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    OraQuery1->setName(QStringLiteral("OraQuery1"));
    SetupDRRequestQuery(*OraQuery1);
    opZADADAdidoJobPack = new db::Package(this);
    opZADADAdidoJobPack->setName(QStringLiteral("opZADADAdidoJobPack"));
    // The scheme part is a placeholder that the scheme binding replaces.
    opZADADAdidoJobPack->setQualifiedName(QStringLiteral("SHEMA.KVR_EXPORT_OUT_PACK"));
    BuildControls();
}

TfmDRRequest::~TfmDRRequest() = default;

void TfmDRRequest::BuildControls() {
    const auto makeAction = [this](QAction*& action, const char* name,
                                   void (TfmDRRequest::*handler)()) {
        action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("Category", QStringLiteral("DRRequest"));
        connect(action, &QAction::triggered, this,
                [this, action, handler] { RunAction(action, handler); });
    };
    makeAction(acCheckAll, "acCheckAll", &TfmDRRequest::acCheckAllExecute);
    makeAction(acUnCheckAll, "acUnCheckAll", &TfmDRRequest::acUnCheckAllExecute);
    makeAction(acInvertCheck, "acInvertCheck", &TfmDRRequest::acInvertCheckExecute);
    makeAction(acDRRequestConfirm, "acDRRequestConfirm", &TfmDRRequest::acDRRequestConfirmExecute);
    makeAction(acDRRequestDeny, "acDRRequestDeny", &TfmDRRequest::acDRRequestDenyExecute);
    makeAction(acDRSettings, "acDRSettings", &TfmDRRequest::acDRSettingsExecute);
    makeAction(acSetFilter, "acSetFilter", &TfmDRRequest::acSetFilterExecute);

    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(6, 6, 6, 0);

    auto* top = new QHBoxLayout;
    tbActions = new QToolBar(ClientArea);
    tbActions->setObjectName(QStringLiteral("tbActions"));
    tbActions->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbActions->addActions({acCheckAll, acUnCheckAll, acInvertCheck});
    tbActions->addSeparator();
    tbActions->addActions({acDRRequestConfirm, acDRRequestDeny});
    tbActions->addSeparator();
    tbActions->addAction(acDRSettings);
    top->addWidget(tbActions);
    top->addStretch(1);
    sdtDateFilter = new comunits::TScrollDateTime(ClientArea);
    sdtDateFilter->setObjectName(QStringLiteral("sdtDateFilter"));
    sdtDateFilter->SetDisplayFormat(QString::fromLatin1(kRangeFormat));
    top->addWidget(sdtDateFilter);
    btnSetFilter = new QPushButton(ClientArea);
    btnSetFilter->setObjectName(QStringLiteral("btnSetFilter"));
    btnSetFilter->setAutoDefault(false);
    connect(btnSetFilter, &QPushButton::clicked, acSetFilter, &QAction::trigger);
    top->addWidget(btnSetFilter);
    layout->addLayout(top);

    dbgrdDRRequest = new comunits::TwwDBGrid(ClientArea);
    dbgrdDRRequest->setObjectName(QStringLiteral("dbgrdDRRequest"));
    dbgrdDRRequest->setQuery(OraQuery1);
    dbgrdDRRequest->setCheckField(comunits::kMarkField, comunits::kMarkedText,
                                  comunits::kUnmarkedText);
    dbgrdDRRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDRRequest->setWordWrap(true);
    dbgrdDRRequest->setShowGrid(true);
    dbgrdDRRequest->setCalcCellColors(
        [this](int row, db::Field*, bool, QColor& background, QColor& text) {
            const int kind =
                OraQuery1->value(row, OraQuery1->fieldIndex(QStringLiteral("TYPE_CHANGE"))).toInt();
            const QColor colour = DRRequestColor(kind);
            if (colour.isValid()) {
                background = colour;
                text = palette().color(QPalette::WindowText);
            } else {
                background = palette().color(QPalette::Base);
            }
        });
    layout->addWidget(dbgrdDRRequest, 1);

    auto* under = new QHBoxLayout;
    DBNavigator1 = new comunits::TDBNavigator(ClientArea);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setQuery(OraQuery1);
    DBNavigator1->setVisibleButtons({comunits::TDBNavigator::nbFirst,
                                     comunits::TDBNavigator::nbPrior,
                                     comunits::TDBNavigator::nbNext, comunits::TDBNavigator::nbLast,
                                     comunits::TDBNavigator::nbRefresh});
    under->addWidget(DBNavigator1);
    under->addStretch(1);
    const std::tuple<QLabel**, QLabel**, const char*, const char*, int> legend[] = {
        {&shpDR, &stDRColor, "shpDR", "stDRColor", rkDR},
        {&shpDD, &stDDColor, "shpDD", "stDDColor", rkDD},
        {&shpOIL, &stOILColor, "shpOIL", "stOILColor", rkOIL},
        {&shpILOCard, &stILOCardColor, "shpILOCard", "stILOCardColor", rkILOCard},
    };
    for (const auto& [shape, text, shapeName, textName, kind] : legend) {
        *shape = swatch(shapeName, kind, ClientArea);
        *text = legendText(textName, ClientArea);
        under->addWidget(*shape);
        under->addWidget(*text);
        under->addSpacing(8);
    }
    layout->addLayout(under);

    auto* groups = new QHBoxLayout;
    rgClientsType = comunits::TRadioGroup::Create(groups, ClientArea, "rgClientsType", 3, 2);
    rgState = comunits::TRadioGroup::Create(groups, ClientArea, "rgState", 4, 3);
    rgRequestType = comunits::TRadioGroup::Create(groups, ClientArea, "rgRequestType", 4, 3);
    rgChecks = comunits::TRadioGroup::Create(groups, ClientArea, "rgChecks", 3, 2);
    for (comunits::TRadioGroup* group : {rgClientsType, rgState, rgRequestType, rgChecks}) {
        connect(group, &comunits::TRadioGroup::clicked, this,
                [this] { comunits::RunGuarded([this] { rgClientsTypeClick(); }); });
    }
    layout->addLayout(groups);

    // The actions follow the rows, as an idle update would.
    connect(OraQuery1, &db::Query::resetDone, this, [this] { ActionList1Update(); });
    connect(OraQuery1, &db::Query::rowRemoved, this, [this] { ActionList1Update(); });
    resize(1100, 640);
}

void TfmDRRequest::RunAction(QAction* action, void (TfmDRRequest::*handler)()) {
    if (action->isEnabled()) {
        comunits::RunGuarded([this, handler] { (this->*handler)(); });
    }
    ActionList1Update();
}

void TfmDRRequest::LoadImages() {
    TMainBaseForm::LoadImages();
    // The marks take the template's images 9 to 11; accepting, denying and the settings have
    // images of their own.
    QAction* marks[] = {acCheckAll, acUnCheckAll, acInvertCheck};
    for (int i = 0; i < 3; ++i) {
        if (kCheckAllImage + i < ImageList1.size()) {
            marks[i]->setIcon(ImageList1[kCheckAllImage + i]);
        }
    }
    acDRRequestConfirm->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    acDRRequestDeny->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    acDRSettings->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
}

void TfmDRRequest::SetTexts() {
    TMainBaseForm::SetTexts();
    setWindowTitle(lang::vrstrRequestsManagement1);
    dbgrdDRRequest->setToolTip(lang::vrstrRequestsManagement1);
    const std::pair<QAction*, const QString*> actions[] = {
        {acCheckAll, &lang::rstracSelAllC},
        {acUnCheckAll, &lang::rstracDeSelAllC},
        {acInvertCheck, &lang::rstracInvSelC},
        {acDRRequestConfirm, &lang::rstrDRRequestConfirm},
        {acDRRequestDeny, &lang::rstrDRRequestDeny},
        {acDRSettings, &lang::rstrDRSettings},
        {acSetFilter, &lang::rstrEvJrnSetFilter},
    };
    for (const auto& [action, text] : actions) {
        action->setText(*text);
        action->setToolTip(*text);
    }
    // The template's actions and every navigator of the window take the list's own texts.
    const std::pair<QAction*, const QString*> template_[] = {
        {pFirst, &lang::rstrFirstRec},      {pPrev, &lang::rstrPriorRec},
        {pNext, &lang::rstrNextRec},        {pLast, &lang::rstrLastRec},
        {pRefresh, &lang::rstrRefreshData}, {pFind, &lang::rstracFindC},
        {pSort, &lang::rstracSortC},        {pFilter, &lang::rstracFilterC},
        {pReport, &lang::rstracReportC}};
    for (const auto& [action, text] : template_) {
        action->setText(*text);
        action->setToolTip(*text);
    }
    using Nav = comunits::TDBNavigator;
    const std::pair<Nav::Button, const QString*> hints[] = {
        {Nav::nbFirst, &lang::rstrFirstRec},
        {Nav::nbPrior, &lang::rstrPriorRec},
        {Nav::nbNext, &lang::rstrNextRec},
        {Nav::nbLast, &lang::rstrLastRec},
        {Nav::nbRefresh, &lang::rstrRefreshData}};
    for (Nav* navigator : findChildren<Nav*>()) {
        for (int b = 0; b < Nav::kButtonCount; ++b) {
            navigator->setHint(static_cast<Nav::Button>(b), QString());
        }
        for (const auto& [button, hint] : hints) {
            navigator->setHint(button, *hint);
        }
    }
    btnSetFilter->setText(lang::rstrEvJrnSetFilter);
    OkBtn->setText(lang::rstrExitShort);
    // The groups were made with their items; only the texts change, so the choices stay.
    const auto groupTexts = [](comunits::TRadioGroup* group, const QString& title,
                               const QStringList& items) {
        group->setTitle(title);
        for (int i = 0; i < items.size(); ++i) {
            group->setItemText(i, items[i]);
        }
    };
    groupTexts(rgClientsType, lang::rstrrgClientsType,
               {lang::rstrrgClientsType0, lang::rstrrgClientsType1, lang::rstrrgClientsType2});
    groupTexts(rgState, lang::rstrDRreqStatus,
               {lang::rstrDRreqStatus0, lang::rstrDRreqStatus1, lang::rstrDRreqStatus2,
                lang::rstrDRreqStatus3});
    groupTexts(rgRequestType, lang::rstrrgRequestType,
               {lang::rstrrgRequestType4, lang::rstrrgRequestType2, lang::rstrrgRequestType5,
                lang::rstrrgRequestType3});
    groupTexts(rgChecks, lang::rstrrgChecks,
               {lang::rstrrgChecks0, lang::rstrrgChecks1, lang::rstrrgChecks2});
    stDRColor->setText(lang::rstrrgRequestType0);
    stDDColor->setText(lang::rstrrgRequestType1);
    stOILColor->setText(lang::rstrrgRequestType2);
    stILOCardColor->setText(lang::rstrrgRequestType5);
    const std::pair<comunits::TScrollDateTime::Period, const QString*> periods[] = {
        {comunits::TScrollDateTime::Period::Day, &lang::rstrDay},
        {comunits::TScrollDateTime::Period::Month, &lang::rstrMonth},
        {comunits::TScrollDateTime::Period::Year, &lang::rstrYear},
        {comunits::TScrollDateTime::Period::Quarter, &lang::rstrQuarter},
    };
    for (const auto& [period, text] : periods) {
        sdtDateFilter->SetPeriodText(period, *text);
    }
    SetDRRequestQueryTexts(*OraQuery1);
}

void TfmDRRequest::FormCreate() {
    TMainBaseForm::FormCreate();
    ReadAutoConfirm();
}

void TfmDRRequest::ReadAutoConfirm() {
    FAutoConfirmDR = ParamIsSet(GetDRParam(GetSession(), GetShema(), drparam::AutoConfirm));
    FAutoConfirmOIL = ParamIsSet(GetDRParam(GetSession(), GetShema(), drparam::OilAutoConfirm));
}

void TfmDRRequest::FormShow() {
    TMainBaseForm::FormShow();
    if (FShown) {
        return;
    }
    FShown = true;
    acSetFilterExecute();
    SetFieldTitles();
    ActionList1Update();
}

void TfmDRRequest::SetFieldTitles() {
    SetDRRequestQueryTexts(*OraQuery1);
    dbgrdDRRequest->setTitleGroup(QStringLiteral("DATE_BEGIN"), lang::rstrDRValidityPeriod);
    dbgrdDRRequest->setTitleGroup(QStringLiteral("DATE_END"), lang::rstrDRValidityPeriod);
    dbgrdDRRequest->fitColumnsToFields();
}

void TfmDRRequest::acSetFilterExecute() {
    db::ControlsDisabled suspended(*OraQuery1);
    OraQuery1->close();
    SetDRRequestRange(*OraQuery1, sdtDateFilter->DateBegin().date(),
                      sdtDateFilter->DateEnd().date());
    OraQuery1->open();
}

void TfmDRRequest::rgClientsTypeClick() {
    db::ControlsDisabled suspended(*OraQuery1);
    OraQuery1->setFiltered(false);
    OraQuery1->setFilter(DRRequestFilter(rgRequestType->itemIndex(), rgClientsType->itemIndex(),
                                         rgState->itemIndex(), rgChecks->itemIndex()));
    OraQuery1->setFiltered(true);
}

void TfmDRRequest::acCheckAllExecute() {
    DoCheckAll(dbgrdDRRequest);
}

void TfmDRRequest::acUnCheckAllExecute() {
    DoUncheckAll(dbgrdDRRequest);
}

void TfmDRRequest::acInvertCheckExecute() {
    DoInvertCheck(dbgrdDRRequest);
}

int TfmDRRequest::FindStartColumn(comunits::IDBGrid&, db::Query& dataSet) {
    return FSearchFields.StartOf(dataSet);
}

void TfmDRRequest::FindFinished(db::Query& dataSet, int column) {
    FSearchFields.Remember(dataSet, column);
}

comunits::TBaseForm::TGridIntClass TfmDRRequest::DynamicAssignGridIntClass(
    comunits::TDBGrid& grid) {
    if (qobject_cast<comunits::TwwDBGrid*>(&grid)) {
        return &TBaseForm::WwDBGridIntObj;
    }
    return TMainBaseForm::DynamicAssignGridIntClass(grid);
}

void TfmDRRequest::ActionList1Update() {
    TMainBaseForm::ActionList1Update();
    const bool rows = OraQuery1->isActive() && !OraQuery1->isEmpty();
    for (QAction* action : {acCheckAll, acUnCheckAll, acInvertCheck}) {
        action->setEnabled(rows);
    }
    const bool manual = rows && !(FAutoConfirmDR && FAutoConfirmOIL);
    acDRRequestConfirm->setEnabled(manual);
    acDRRequestDeny->setEnabled(manual);
}

void TfmDRRequest::acDRSettingsExecute() {
    ShowDRSettings(GetSession(), GetShema());
    ReadAutoConfirm();
}

TDRDecisionHost TfmDRRequest::DecisionHost() {
    TDRDecisionHost host;
    host.owner = this;
    db::Session* session = GetSession();
    const QString shema = GetShema();
    host.param = [session, shema](const QString& name) { return GetDRParam(session, shema, name); };
    host.selectSettings = [session, shema](QDate& begin, double& price, QDate& end) {
        return ShowSelectDRSettings(session, shema, begin, price, end) == QDialog::Accepted;
    };
    return host;
}

void TfmDRRequest::acDRRequestConfirmExecute() {
    ConfirmMarkedRequests(*OraQuery1, *opZADADAdidoJobPack, DecisionHost());
}

void TfmDRRequest::acDRRequestDenyExecute() {
    DenyMarkedRequests(*OraQuery1, *opZADADAdidoJobPack, this);
}

int ShowDRRequest(db::Session* session, const QString& shema, QWidget* owner) {
    auto window = comunits::TComBaseForm::Create<TfmDRRequest>(owner, shema, session);
    const TDRRequestRange range = DefaultDRRequestRange(comunits::ClockNow());
    window->sdtDateFilter->SetRange(range.begin, range.end);
    return comunits::dialogHost().exec(*window);
}

}  // namespace requests
