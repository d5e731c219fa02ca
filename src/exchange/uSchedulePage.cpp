#include "exchange/uSchedulePage.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "comunits/uMessageBoxes.h"
#include "exchange/uAskTime.h"
#include "exchange/uPageControls.h"
#include "exchange/uScheduleRules.h"
#include "lang/StringTable.h"

namespace exchange {
namespace {

// The grid's view of the times: "№" and "Время".
class TTimeModel final : public QAbstractTableModel {
public:
    TTimeModel(const TScheduleTimes& times, QObject* parent)
        : QAbstractTableModel(parent), FTimes(times) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : FTimes.count();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        return index.column() == 0 ? QVariant(FTimes.id(index.row()))
                                   : QVariant(FTimes.time(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 0 ? lang::vrstrNumber : lang::vrstrTime;
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // New header texts; the rows and the current one stay.
    void retitle() { emit headerDataChanged(Qt::Horizontal, 0, 1); }

private:
    const TScheduleTimes& FTimes;
};

}  // namespace

TSchedulePage::TSchedulePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsSchedule"));
    actSetRepeatActive = NamedAction(this, "actSetRepeatActive");
    actSetPlannedActive = NamedAction(this, "actSetPlannedActive");
    actAdd = NamedAction(this, "actAdd");
    actAdd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actDel = NamedAction(this, "actDel");
    actDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction* action : {actAdd, actDel}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(actSetRepeatActive, &QAction::triggered, this,
            &TSchedulePage::actSetRepeatActiveExecute);
    connect(actSetPlannedActive, &QAction::triggered, this,
            &TSchedulePage::actSetPlannedActiveExecute);
    connect(actAdd, &QAction::triggered, this, &TSchedulePage::actAddExecute);
    connect(actDel, &QAction::triggered, this, &TSchedulePage::actDelExecute);

    gbExportSchedule = Named<QGroupBox>(this, "gbExportSchedule");
    gbPattern = Named<QGroupBox>(gbExportSchedule, "gbPattern");

    rbRepeat = Named<QRadioButton>(gbPattern, "rbRepeat");
    connect(rbRepeat, &QRadioButton::clicked, actSetRepeatActive, &QAction::trigger);
    lblEvery = Named<QLabel>(gbPattern, "lblEvery");
    seEveryNTime = Named<QSpinBox>(gbPattern, "seEveryNTime");
    seEveryNTime->setMinimum(1);
    seEveryNTime->setMaximum(RepeatMaximum(0));
    seEveryNTime->installEventFilter(this);
    connect(seEveryNTime, &QSpinBox::valueChanged, this, &TSchedulePage::seEveryNTimeChange);
    lblEvery->setBuddy(seEveryNTime);
    cbRepeatTime = Named<QComboBox>(gbPattern, "cbRepeatTime");
    cbRepeatTime->addItems({QString(), QString(), QString()});
    connect(cbRepeatTime, &QComboBox::currentIndexChanged, this,
            &TSchedulePage::seEveryNTimeChange);

    rbPlanned = Named<QRadioButton>(gbPattern, "rbPlanned");
    connect(rbPlanned, &QRadioButton::clicked, actSetPlannedActive, &QAction::trigger);

    pnlTime = Named<QFrame>(gbPattern, "pnlTime");
    tbTime = Named<QToolBar>(pnlTime, "tbTime");
    tbTime->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbTime->addAction(actAdd);
    tbTime->addAction(actDel);
    dbgTime = Named<QTableView>(pnlTime, "dbgTime");
    auto* model = new TTimeModel(FTimes, this);
    FTimeModel = model;
    dbgTime->setModel(model);
    dbgTime->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTime->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTime->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTime->verticalHeader()->hide();
    dbgTime->horizontalHeader()->setStretchLastSection(true);
    connect(dbgTime->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { FTimes.setCurrent(current.row()); });

    chkAutoStart = Named<QCheckBox>(gbExportSchedule, "chkAutoStart");

    auto* every = new QHBoxLayout;
    every->addSpacing(20);
    every->addWidget(lblEvery);
    every->addWidget(seEveryNTime);
    every->addWidget(cbRepeatTime);
    every->addStretch();
    auto* timeLayout = new QVBoxLayout(pnlTime);
    timeLayout->setContentsMargins(20, 0, 0, 0);
    timeLayout->addWidget(tbTime);
    timeLayout->addWidget(dbgTime);
    auto* pattern = new QVBoxLayout(gbPattern);
    pattern->addWidget(rbRepeat);
    pattern->addLayout(every);
    pattern->addWidget(rbPlanned);
    pattern->addWidget(pnlTime, 1);
    auto* schedule = new QVBoxLayout(gbExportSchedule);
    schedule->addWidget(gbPattern, 1);
    schedule->addWidget(chkAutoStart);
    auto* page = new QVBoxLayout(this);
    page->addWidget(gbExportSchedule);

    ApplyTexts();
    SetPlanned(false);
}

TSchedulePage::~TSchedulePage() = default;

void TSchedulePage::ApplyTexts() {
    gbExportSchedule->setTitle(QLatin1Char(' ') + lang::rstrExportSchedule + QLatin1Char(' '));
    gbPattern->setTitle(lang::vrstrPattern);
    const auto caption = [](QAction* action, const QString& text) {
        action->setText(text);
        action->setToolTip(text);
    };
    caption(actSetRepeatActive, lang::vrstrRepeat);
    caption(actSetPlannedActive, lang::vrstrPlanned);
    caption(actAdd, lang::vrstrAdd);
    caption(actDel, lang::vrstrDelete);
    rbRepeat->setText(actSetRepeatActive->text());
    rbRepeat->setToolTip(actSetRepeatActive->toolTip());
    rbPlanned->setText(actSetPlannedActive->text());
    rbPlanned->setToolTip(actSetPlannedActive->toolTip());
    lblEvery->setText(lang::vrstrEvery);
    cbRepeatTime->setItemText(0, lang::vrstrSecond);
    cbRepeatTime->setItemText(1, lang::vrstrMinute);
    cbRepeatTime->setItemText(2, lang::vrstrHour);
    chkAutoStart->setText(lang::vrstrAutoStart);
    static_cast<TTimeModel*>(FTimeModel)->retitle();
}

void TSchedulePage::ShowSchedule(bool isAutoStart, int scheduleType, int interval,
                                 int repeatEveryTimeHMS, const QString& timeList) {
    // The unit first, so that the interval is bounded by its own unit's maximum.
    {
        const QSignalBlocker blocker(cbRepeatTime);
        // An unknown stored unit shows as seconds, the unit its maximum counts as.
        const bool known = repeatEveryTimeHMS >= 0 && repeatEveryTimeHMS < cbRepeatTime->count();
        cbRepeatTime->setCurrentIndex(known ? repeatEveryTimeHMS : 0);
    }
    seEveryNTime->setMaximum(RepeatMaximum(cbRepeatTime->currentIndex()));
    seEveryNTime->setValue(interval);
    seEveryNTimeChange();
    chkAutoStart->setChecked(isAutoStart);
    // Any other stored type leaves the mode as it was.
    if (scheduleType == 1) {
        SetPlanned(true);
    } else if (scheduleType == 0) {
        SetPlanned(false);
    }
    FTimes.LoadTimeList(timeList);
    TimesChanged();
}

bool TSchedulePage::IsAutoStart() const {
    return chkAutoStart->isChecked();
}

int TSchedulePage::ScheduleType() const {
    return rbPlanned->isChecked() ? 1 : 0;
}

int TSchedulePage::Interval() const {
    return seEveryNTime->value();
}

int TSchedulePage::RepeatEveryTimeHMS() const {
    return cbRepeatTime->currentIndex();
}

QString TSchedulePage::TimeList() const {
    return FTimes.JoinTimeList();
}

bool TSchedulePage::CheckSchedule() {
    const auto refusal = ScheduleSaveRefusal(rbPlanned->isChecked(), FTimes);
    if (refusal) {
        comunits::ShowMessageDlg(*refusal, comunits::TMsgDlgType::mtWarning,
                                 {comunits::ModalResult::OK});
    }
    return !refusal;
}

void TSchedulePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    alActionsUpdate();
}

void TSchedulePage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    alActionsUpdate();
}

bool TSchedulePage::eventFilter(QObject* watched, QEvent* event) {
    // Before the spin box puts its last value back into an emptied text.
    if (watched == seEveryNTime && event->type() == QEvent::FocusOut) {
        seEveryNTimeExit();
    }
    return QWidget::eventFilter(watched, event);
}

void TSchedulePage::actSetPlannedActiveExecute() {
    SetPlanned(true);
}

void TSchedulePage::actSetRepeatActiveExecute() {
    SetPlanned(false);
}

void TSchedulePage::seEveryNTimeChange() {
    const int unit = cbRepeatTime->currentIndex();
    const QSignalBlocker blocker(seEveryNTime);
    seEveryNTime->setMaximum(RepeatMaximum(unit));
    seEveryNTime->setValue(ClampInterval(seEveryNTime->value(), unit));
}

void TSchedulePage::seEveryNTimeExit() {
    if (seEveryNTime->cleanText().isEmpty()) {
        seEveryNTime->setValue(seEveryNTime->minimum());
    }
}

void TSchedulePage::actAddExecute() {
    const auto time = AskTime(lang::vrstrAddTime, lang::vrstrTime, window());
    if (!time) {
        return;
    }
    if (const auto refusal = TimeAddRefusal(FTimes, *time)) {
        comunits::ShowMessageDlg(*refusal, comunits::TMsgDlgType::mtWarning,
                                 {comunits::ModalResult::OK});
        return;
    }
    if (FTimes.InsertTime(*time)) {
        TimesChanged();
    }
}

void TSchedulePage::actDelExecute() {
    if (FTimes.current() < 0) {
        return;
    }
    // A Ctrl+click may have taken the selection off the current row: the row asked about is
    // shown selected again.
    ShowCurrentRow();
    const auto answer = comunits::PlatformMessageBox(
        window(), lang::vrstrMSGDelete, lang::vrstrdelTime, comunits::MsgKind::Confirmation,
        {comunits::ModalResult::OK, comunits::ModalResult::Cancel});
    if (answer == comunits::ModalResult::OK && FTimes.DeleteCurrent()) {
        TimesChanged();
    }
}

void TSchedulePage::alActionsUpdate() {
    const bool planned = rbPlanned->isChecked();
    const bool shown = isVisible();
    actDel->setEnabled(planned && shown && !FTimes.isEmpty());
    actAdd->setEnabled(planned && shown && !FTimes.isFull());
}

void TSchedulePage::SetPlanned(bool planned) {
    rbPlanned->setChecked(planned);
    rbRepeat->setChecked(!planned);
    seEveryNTime->setEnabled(!planned);
    cbRepeatTime->setEnabled(!planned);
    SetFace(seEveryNTime, !planned);
    SetFace(cbRepeatTime, !planned);
    pnlTime->setEnabled(planned);
    SetFace(dbgTime, planned);
    alActionsUpdate();
}

void TSchedulePage::TimesChanged() {
    static_cast<TTimeModel*>(FTimeModel)->reset();
    ShowCurrentRow();
    alActionsUpdate();
}

void TSchedulePage::ShowCurrentRow() {
    // The row a deletion takes is the one the operator sees selected.
    if (FTimes.current() >= 0) {
        const QModelIndex current = FTimeModel->index(FTimes.current(), 0);
        dbgTime->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        dbgTime->scrollTo(current);
    }
}

}  // namespace exchange
