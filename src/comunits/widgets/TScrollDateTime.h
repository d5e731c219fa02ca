// The console's date range selector: a begin and an end date-time edit between two buttons
// that move the whole range back or forward by the period chosen beside them (day, month,
// quarter, year; also Alt+Left and Alt+Right). The range never runs backwards: a begin typed
// after the end takes the end along, and an end typed before the begin the begin.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QToolButton;

namespace comunits {

class TDKLSourcesReference;

class TScrollDateTime : public QWidget {
    Q_OBJECT
    // The window's text table; the period names are taken from it when shown.
    Q_PROPERTY(QObject* SourceReference READ SourceReference WRITE SetSourceReference)

public:
    enum class Period { Day, Month, Quarter, Year };

    explicit TScrollDateTime(QWidget* parent = nullptr);

    QDateTime DateBegin() const;
    QDateTime DateEnd() const;
    // An end before the begin is taken as the begin.
    void SetRange(const QDateTime& begin, const QDateTime& end);
    void SetDisplayFormat(const QString& format);

    Period ScrollPeriod() const;
    void SetScrollPeriod(Period period);
    // Moves the range by steps periods (negative: back). A range ending on the last day of a
    // month ends on the last day of the month it moves to.
    void Scroll(int steps);

    // The period names are texts of the common text table, by id. A window gives its own
    // through the table of its source reference, or directly.
    static int PeriodTextId(Period period);
    void SetPeriodText(Period period, const QString& text);
    QObject* SourceReference() const;
    void SetSourceReference(QObject* reference);

signals:
    void RangeChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplySourceTexts();
    // The other edit follows one edited past it.
    void Edited(QDateTimeEdit* edited);

    QComboBox* FPeriod;
    QToolButton* FPrior;
    QDateTimeEdit* FBegin;
    QDateTimeEdit* FEnd;
    QToolButton* FNext;
    bool FUpdating = false;
    QPointer<TDKLSourcesReference> FSourceReference;
};

}  // namespace comunits
