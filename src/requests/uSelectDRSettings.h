// The dialog that asks for the period and the price of one run of accepting requests, and
// the routine that shows it. The period may not end before it begins nor before today.
#pragma once

#include <QDate>
#include <QString>

#include "comunits/forms/uDlgBaseForm.h"

class QDateEdit;
class QLabel;

namespace comunits {
class TNumberEdit;
}

namespace db {
class Session;
}

namespace requests {

class TfmSelectDRSettings : public comunits::TDlgBaseForm {
    Q_OBJECT

public:
    TfmSelectDRSettings(QWidget* owner, const QString& shema, db::Session* session);

    // Today to today plus the stored period, and the stored price.
    void LoadDefaults();
    // The error text that keeps the period from being taken; empty when it may be.
    QString PeriodError() const;

    QLabel* lblDateBegin = nullptr;
    QDateEdit* dtpDateBegin = nullptr;
    QLabel* lblDateEnd = nullptr;
    QDateEdit* dtpDateEnd = nullptr;
    QLabel* lblPrice = nullptr;
    comunits::TNumberEdit* nedPrice = nullptr;

    // Closing with OK is refused, with the error shown, while the period is wrong; Cancel,
    // Escape and the close box are never checked.
    void done(int result) override;

protected:
    void SetTexts() override;
};

// Shows the dialog; on OK the period and the price are given back, on Cancel they stay as
// they were. The dialog's result.
int ShowSelectDRSettings(db::Session* session, const QString& shema, QDate& dateBegin,
                         double& price, QDate& dateEnd);

}  // namespace requests
