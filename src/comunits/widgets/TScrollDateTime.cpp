#include "comunits/widgets/TScrollDateTime.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

#include "comunits/forms/uComBaseForm.h"
#include "comunits/uCommonTexts.h"

namespace comunits {

namespace {

constexpr TScrollDateTime::Period kPeriods[] = {
    TScrollDateTime::Period::Day, TScrollDateTime::Period::Month, TScrollDateTime::Period::Quarter,
    TScrollDateTime::Period::Year};

QDate MoveDate(QDate date, TScrollDateTime::Period period, int steps, bool keepMonthEnd) {
    QDate moved;
    switch (period) {
        case TScrollDateTime::Period::Day:
            return date.addDays(steps);
        case TScrollDateTime::Period::Month:
            moved = date.addMonths(steps);
            break;
        case TScrollDateTime::Period::Quarter:
            moved = date.addMonths(3 * steps);
            break;
        case TScrollDateTime::Period::Year:
            moved = date.addYears(steps);
            break;
    }
    if (keepMonthEnd && date.day() == date.daysInMonth()) {
        moved.setDate(moved.year(), moved.month(), moved.daysInMonth());
    }
    return moved;
}

}  // namespace

TScrollDateTime::TScrollDateTime(QWidget* parent)
    : QWidget(parent),
      FPeriod(new QComboBox(this)),
      FPrior(new QToolButton(this)),
      FBegin(new QDateTimeEdit(this)),
      FEnd(new QDateTimeEdit(this)),
      FNext(new QToolButton(this)) {
    FPeriod->setObjectName(QStringLiteral("cbPeriod"));
    FPrior->setObjectName(QStringLiteral("btnPrior"));
    FBegin->setObjectName(QStringLiteral("dtpBegin"));
    FEnd->setObjectName(QStringLiteral("dtpEnd"));
    FNext->setObjectName(QStringLiteral("btnNext"));
    for (const Period period : kPeriods) {
        FPeriod->addItem(common::CommonSourceText(PeriodTextId(period)));
    }
    FPrior->setArrowType(Qt::LeftArrow);
    FNext->setArrowType(Qt::RightArrow);
    for (QDateTimeEdit* edit : {FBegin, FEnd}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FPeriod);
    layout->addWidget(FPrior);
    layout->addWidget(FBegin, 1);
    layout->addWidget(FEnd, 1);
    layout->addWidget(FNext);

    const auto addScroll = [this](QToolButton* button, Qt::Key key, int steps) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(Qt::ALT | key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, steps] { Scroll(steps); });
        connect(button, &QToolButton::clicked, this, [this, steps] { Scroll(steps); });
    };
    addScroll(FPrior, Qt::Key_Left, -1);
    addScroll(FNext, Qt::Key_Right, 1);
    connect(FBegin, &QDateTimeEdit::dateTimeChanged, this, [this] { Edited(FBegin); });
    connect(FEnd, &QDateTimeEdit::dateTimeChanged, this, [this] { Edited(FEnd); });
}

QDateTime TScrollDateTime::DateBegin() const {
    return FBegin->dateTime();
}

QDateTime TScrollDateTime::DateEnd() const {
    return FEnd->dateTime();
}

void TScrollDateTime::SetRange(const QDateTime& begin, const QDateTime& end) {
    {
        FUpdating = true;
        const QSignalBlocker blockBegin(FBegin);
        const QSignalBlocker blockEnd(FEnd);
        FBegin->setDateTime(begin);
        FEnd->setDateTime(end < begin ? begin : end);
        FUpdating = false;
    }
    emit RangeChanged();
}

void TScrollDateTime::SetDisplayFormat(const QString& format) {
    FBegin->setDisplayFormat(format);
    FEnd->setDisplayFormat(format);
}

TScrollDateTime::Period TScrollDateTime::ScrollPeriod() const {
    return kPeriods[qBound(0, FPeriod->currentIndex(), 3)];
}

void TScrollDateTime::SetScrollPeriod(Period period) {
    FPeriod->setCurrentIndex(static_cast<int>(period));
}

void TScrollDateTime::Scroll(int steps) {
    const Period period = ScrollPeriod();
    const QDateTime begin = DateBegin();
    const QDateTime end = DateEnd();
    SetRange(QDateTime(MoveDate(begin.date(), period, steps, false), begin.time()),
             QDateTime(MoveDate(end.date(), period, steps, true), end.time()));
}

int TScrollDateTime::PeriodTextId(Period period) {
    switch (period) {
        case Period::Day:
            return 139;
        case Period::Month:
            return 140;
        case Period::Year:
            return 141;
        case Period::Quarter:
            return 145;
    }
    return 139;
}

void TScrollDateTime::SetPeriodText(Period period, const QString& text) {
    FPeriod->setItemText(static_cast<int>(period), text);
}

QObject* TScrollDateTime::SourceReference() const {
    return FSourceReference;
}

void TScrollDateTime::SetSourceReference(QObject* reference) {
    FSourceReference = qobject_cast<TDKLSourcesReference*>(reference);
    ApplySourceTexts();
}

void TScrollDateTime::showEvent(QShowEvent* event) {
    // The window fills its table after it hands the reference out.
    ApplySourceTexts();
    QWidget::showEvent(event);
}

void TScrollDateTime::ApplySourceTexts() {
    const TDKLDefSources* sources = FSourceReference ? FSourceReference->Sources() : nullptr;
    if (!sources) {
        return;
    }
    for (const Period period : kPeriods) {
        if (sources->HasSource(PeriodTextId(period))) {
            SetPeriodText(period, sources->Source(PeriodTextId(period)));
        }
    }
}

void TScrollDateTime::Edited(QDateTimeEdit* edited) {
    if (FUpdating) {
        return;
    }
    if (FEnd->dateTime() < FBegin->dateTime()) {
        QDateTimeEdit* other = edited == FBegin ? FEnd : FBegin;
        const QSignalBlocker block(other);
        other->setDateTime(edited->dateTime());
    }
    emit RangeChanged();
}

}  // namespace comunits
