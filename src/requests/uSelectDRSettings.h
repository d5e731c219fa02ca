// The dialog that asks for the period and the price of one run of accepting requests, and
// the routine that shows it. The period may not end before it begins nor before today.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "comunits/forms/uDlgBaseForm.h"

namespace db {
class Session;
}

namespace requests {

struct TfmSelectDRSettingsUi;

class TfmSelectDRSettings : public comunits::TDlgBaseForm {
    Q_OBJECT

public:
    TfmSelectDRSettings(QWidget* owner, const QString& shema, db::Session* session);
    ~TfmSelectDRSettings() override;

    // Today to today plus the stored period, and the stored price.
    void LoadDefaults();
    // The error text that keeps the period from being taken; empty when it may be.
    QString PeriodError() const;

    // The period and the price as they stand in the dialog.
    QDate DateBegin() const;
    QDate DateEnd() const;
    double Price() const;

    // Closing with OK is refused, with the error shown, while the period is wrong; Cancel,
    // Escape and the close box are never checked.
    void done(int result) override;

protected:
    void SetTexts() override;

private:
    std::unique_ptr<TfmSelectDRSettingsUi> FUi;
};

// Shows the dialog; on OK the period and the price are given back, on Cancel they stay as
// they were. The dialog's result.
int ShowSelectDRSettings(db::Session* session, const QString& shema, QDate& dateBegin,
                         double& price, QDate& dateEnd);

}  // namespace requests
