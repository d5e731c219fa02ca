/*
 * Lets the operator edit the export schedule, either as a repeat interval with its unit or as a
 * list of start times. ShowSchedule fills the controls from plain values and the getters read them
 * back; only the times have a store of their own, FTimes, which TTimeModel shows by reference. A
 * change of the rows therefore has to be followed by TimesChanged, which makes the grid read them
 * again and restores the selection. SetPlanned switches the mode, and alActionsUpdate derives the
 * add and delete actions from the mode, the list and the page's visibility.
 */
#include "exchange/uSchedulePage.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>

#include "comunits/uMessageBoxes.h"
#include "exchange/uAskTime.h"
#include "exchange/uFormConfigUi.h"
#include "exchange/uPageControls.h"
#include "exchange/uScheduleRules.h"
#include "lang/StringTable.h"

namespace exchange {
namespace {

// The grid's view of the times: "№" and "Время".
class TTimeModel final : public QAbstractTableModel {
public:
    // Keeps a reference rather than a copy, so the model reads the page's live list and has no
    // rows of its own to keep in step.
    TTimeModel(const TScheduleTimes& times, QObject* parent)
        : QAbstractTableModel(parent), FTimes(times) {}

    int rowCount(const QModelIndex& parent) const override {
        // Table rows have no children, so a valid parent gives 0, as Qt expects of a table model.
        return parent.isValid() ? 0 : FTimes.count();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole) {
            return {};
        }
        // Column 0 is the running number and column 1 the time, so the first row of a list
        // starting at 09:30 shows 1 and 09:30.
        return index.column() == 0 ? QVariant(FTimes.id(index.row()))
                                   : QVariant(FTimes.time(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 0 ? lang::vrstrNumber : lang::vrstrTime;
    }
    // Called after the rows have changed. The reset clears the grid's current index and selection
    // without a currentRowChanged signal, so FTimes keeps its current row for ShowCurrentRow to
    // restore.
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
    FUi = std::make_unique<TSchedulePageUi>(*this);
    connect(FUi->actSetRepeatActive, &QAction::triggered, this,
            &TSchedulePage::actSetRepeatActiveExecute);
    connect(FUi->actSetPlannedActive, &QAction::triggered, this,
            &TSchedulePage::actSetPlannedActiveExecute);
    connect(FUi->actAdd, &QAction::triggered, this, &TSchedulePage::actAddExecute);
    connect(FUi->actDel, &QAction::triggered, this, &TSchedulePage::actDelExecute);
    // clicked is not emitted by setChecked, so SetPlanned can set the radio buttons without
    // triggering the actions again.
    connect(FUi->rbRepeat, &QRadioButton::clicked, FUi->actSetRepeatActive, &QAction::trigger);
    FUi->seEveryNTime->installEventFilter(this);
    connect(FUi->seEveryNTime, &QSpinBox::valueChanged, this, &TSchedulePage::seEveryNTimeChange);
    connect(FUi->cbRepeatTime, &QComboBox::currentIndexChanged, this,
            &TSchedulePage::seEveryNTimeChange);
    connect(FUi->rbPlanned, &QRadioButton::clicked, FUi->actSetPlannedActive, &QAction::trigger);
    auto* model = new TTimeModel(FTimes, this);
    FTimeModel = model;
    FUi->dbgTime->setModel(model);
    // setModel creates the selection model, so this connection has to come after it. An invalid
    // index arrives as row -1, which setCurrent ignores while there are rows.
    connect(FUi->dbgTime->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { FTimes.setCurrent(current.row()); });

    ApplyTexts();
    SetPlanned(false);
}

TSchedulePage::~TSchedulePage() = default;

void TSchedulePage::ApplyTexts() {
    FUi->ApplyTexts();
    // The member has the base type because TTimeModel is local to this file. The constructor puts
    // nothing else there, so the cast holds.
    static_cast<TTimeModel*>(FTimeModel)->retitle();
}

void TSchedulePage::ShowSchedule(bool isAutoStart, int scheduleType, int interval,
                                 int repeatEveryTimeHMS, const QString& timeList) {
    // The unit first, so that the interval is bounded by its own unit's maximum.
    {
        // Unblocked, the new index would run seEveryNTimeChange on the interval still shown from
        // before.
        const QSignalBlocker blocker(FUi->cbRepeatTime);
        // An unknown stored unit shows as seconds, the unit its maximum counts as.
        const bool known =
            repeatEveryTimeHMS >= 0 && repeatEveryTimeHMS < FUi->cbRepeatTime->count();
        FUi->cbRepeatTime->setCurrentIndex(known ? repeatEveryTimeHMS : 0);
    }
    // The maximum has to be set before the value, because a spin box cuts values to its range:
    // 3600 seconds would become 24 while the maximum for hours was still in force.
    FUi->seEveryNTime->setMaximum(RepeatMaximum(FUi->cbRepeatTime->currentIndex()));
    FUi->seEveryNTime->setValue(interval);
    // Called directly, because setValue emits no signal when the value stays the same.
    seEveryNTimeChange();
    FUi->chkAutoStart->setChecked(isAutoStart);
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
    return FUi->chkAutoStart->isChecked();
}

int TSchedulePage::ScheduleType() const {
    return FUi->rbPlanned->isChecked() ? 1 : 0;
}

int TSchedulePage::Interval() const {
    return FUi->seEveryNTime->value();
}

int TSchedulePage::RepeatEveryTimeHMS() const {
    // The item index is the stored unit, so the items of the list must stay in the order of
    // TRepeatUnit.
    return FUi->cbRepeatTime->currentIndex();
}

QString TSchedulePage::TimeList() const {
    return FTimes.JoinTimeList();
}

bool TSchedulePage::CheckSchedule() {
    const auto refusal = ScheduleSaveRefusal(FUi->rbPlanned->isChecked(), FTimes);
    if (refusal) {
        comunits::ShowMessageDlg(*refusal, comunits::TMsgDlgType::mtWarning,
                                 {comunits::ModalResult::OK});
    }
    return !refusal;
}

void TSchedulePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Visibility is one of the conditions in alActionsUpdate, so showing and hiding both have to
    // run it again.
    alActionsUpdate();
}

void TSchedulePage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    alActionsUpdate();
}

bool TSchedulePage::eventFilter(QObject* watched, QEvent* event) {
    // Before the spin box puts its last value back into an emptied text.
    if (watched == FUi->seEveryNTime && event->type() == QEvent::FocusOut) {
        seEveryNTimeExit();
    }
    // The base returns false, so the spin box still receives the event and handles the loss of
    // focus itself.
    return QWidget::eventFilter(watched, event);
}

void TSchedulePage::actSetPlannedActiveExecute() {
    SetPlanned(true);
}

void TSchedulePage::actSetRepeatActiveExecute() {
    SetPlanned(false);
}

void TSchedulePage::seEveryNTimeChange() {
    const int unit = FUi->cbRepeatTime->currentIndex();
    // Both setters below can emit valueChanged, which is connected to this very slot. Going from
    // minutes to hours turns 300 into 24 without a second run.
    const QSignalBlocker blocker(FUi->seEveryNTime);
    FUi->seEveryNTime->setMaximum(RepeatMaximum(unit));
    FUi->seEveryNTime->setValue(ClampInterval(FUi->seEveryNTime->value(), unit));
}

void TSchedulePage::seEveryNTimeExit() {
    if (FUi->seEveryNTime->cleanText().isEmpty()) {
        FUi->seEveryNTime->setValue(FUi->seEveryNTime->minimum());
    }
}

void TSchedulePage::actAddExecute() {
    const auto time = AskTime(lang::vrstrAddTime, lang::vrstrTime, window());
    if (!time) {
        return;
    }
    // Only a list at its storage limit is refused with a message. A time that is listed already
    // passes here, and InsertTime then returns false, so nothing changes.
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
    // The following row becomes current, or the new last one when the last was deleted, and
    // TimesChanged shows it selected.
    if (answer == comunits::ModalResult::OK && FTimes.DeleteCurrent()) {
        TimesChanged();
    }
}

void TSchedulePage::alActionsUpdate() {
    const bool planned = FUi->rbPlanned->isChecked();
    const bool shown = isVisible();
    // isFull is the limit of 1440 rows. The storage limit does not disable adding; actAddExecute
    // checks it and explains the refusal.
    FUi->actDel->setEnabled(planned && shown && !FTimes.isEmpty());
    FUi->actAdd->setEnabled(planned && shown && !FTimes.isFull());
}

void TSchedulePage::SetPlanned(bool planned) {
    FUi->rbPlanned->setChecked(planned);
    FUi->rbRepeat->setChecked(!planned);
    // The controls of the unused mode are disabled but keep their values, so switching back loses
    // nothing and the getters still return both the interval and the times.
    FUi->seEveryNTime->setEnabled(!planned);
    FUi->cbRepeatTime->setEnabled(!planned);
    SetFace(FUi->seEveryNTime, !planned);
    SetFace(FUi->cbRepeatTime, !planned);
    FUi->pnlTime->setEnabled(planned);
    SetFace(FUi->dbgTime, planned);
    alActionsUpdate();
}

void TSchedulePage::TimesChanged() {
    // The reset goes first, since it would wipe out a selection made before it.
    static_cast<TTimeModel*>(FTimeModel)->reset();
    ShowCurrentRow();
    alActionsUpdate();
}

void TSchedulePage::ShowCurrentRow() {
    // The row a deletion takes is the one the operator sees selected.
    if (FTimes.current() >= 0) {
        const QModelIndex current = FTimeModel->index(FTimes.current(), 0);
        // This may emit currentRowChanged, which only writes the same row back into FTimes.
        FUi->dbgTime->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        FUi->dbgTime->scrollTo(current);
    }
}

}  // namespace exchange
