// The page "Расписание" of the exchange settings window: the periodic or listed-times mode of
// the export service, its interval and unit, the list of start times and the start-up run.
// The settings window embeds it and moves the schedule's values in and out as plain values.
#pragma once

#include <QWidget>
#include <memory>

#include "exchange/uScheduleTimes.h"

class QAbstractTableModel;

namespace exchange {

struct TSchedulePageUi;

class TSchedulePage : public QWidget {
    Q_OBJECT

public:
    explicit TSchedulePage(QWidget* parent = nullptr);
    ~TSchedulePage() override;

    // Texts of the controls from the string table (again after a language switch).
    void ApplyTexts();

    // Fills the controls; scheduleType 1 chooses the listed times, 0 the periodic mode.
    void ShowSchedule(bool isAutoStart, int scheduleType, int interval, int repeatEveryTimeHMS,
                      const QString& timeList);
    bool IsAutoStart() const;
    int ScheduleType() const;
    int Interval() const;
    int RepeatEveryTimeHMS() const;
    QString TimeList() const;

    // The check of closing with "save": the listed-times mode needs a time, and the list must
    // fit its stored text. Warns the operator and returns false when the schedule cannot be
    // saved.
    bool CheckSchedule();

    const TScheduleTimes& Times() const { return FTimes; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actSetPlannedActiveExecute();
    void actSetRepeatActiveExecute();
    void seEveryNTimeChange();
    void seEveryNTimeExit();
    void actAddExecute();
    void actDelExecute();
    void alActionsUpdate();

    void SetPlanned(bool planned);
    // Shows the rows again and selects the current one.
    void TimesChanged();
    // Selects the current row and scrolls it into view.
    void ShowCurrentRow();

    std::unique_ptr<TSchedulePageUi> FUi;
    TScheduleTimes FTimes;
    QAbstractTableModel* FTimeModel;
};

}  // namespace exchange
