/*
 * Asks for the period and price of one run, starting from the stored parameters.
 * ShowSelectDRSettings loads the defaults, runs the dialog and copies the entries to the caller
 * after an accepted close. The check sits in done, which an accepting close passes through, so a
 * wrong period keeps the dialog open. Nothing entered here is written back to the stored
 * parameters.
 */
#include "requests/uSelectDRSettings.h"

#include <QDateEdit>
#include <QPushButton>

#include "comunits/DialogHost.h"
#include "comunits/uClockTime.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TNumberEdit.h"
#include "lang/StringTable.h"
#include "requests/uDRParams.h"
#include "requests/uDRSettings.h"
#include "requests/uSelectDRSettingsUi.h"

namespace requests {

namespace {

const int kDialogWidth = 300;

}  // namespace

TfmSelectDRSettings::TfmSelectDRSettings(QWidget* owner, const QString& shema, db::Session* session)
    : TDlgBaseForm(owner, 0, false, shema, session),
      FUi(std::make_unique<TfmSelectDRSettingsUi>()) {
    setObjectName(QStringLiteral("fmSelectDRSettings"));
    FUi->Build(*ClientArea);
}

// Placed where TfmSelectDRSettingsUi is a complete type, as the unique_ptr needs for deleting it.
TfmSelectDRSettings::~TfmSelectDRSettings() = default;

void TfmSelectDRSettings::SetTexts() {
    TDlgBaseForm::SetTexts();
    setWindowTitle(lang::rstrRCParams);
    OkBtn->setText(lang::rstrApply);
    CancelBtn->setText(lang::rstrCanceling);
    FUi->SetTexts();
    // A dialog border: the size its texts need, fixed.
    setFixedSize(kDialogWidth, sizeHint().height());
}

void TfmSelectDRSettings::LoadDefaults() {
    // Read once, so both dates count from the same day even if midnight passes in between.
    const QDate today = comunits::ClockNow().date();
    db::Session* session = GetSession();
    const QString shema = GetShema();
    FUi->dtpDateBegin->setDate(today);
    // With 30 stored days and today 10 May, the end becomes 9 June. With 0 days the period is
    // today alone, which PeriodError accepts.
    FUi->dtpDateEnd->setDate(
        today.addDays(ParamWholeDays(GetDRParam(session, shema, drparam::PeriodDays))));
    FUi->nedPrice->SetValue(GetDRParam(session, shema, drparam::Price));
}

QDate TfmSelectDRSettings::DateBegin() const {
    return FUi->dtpDateBegin->date();
}

QDate TfmSelectDRSettings::DateEnd() const {
    return FUi->dtpDateEnd->date();
}

double TfmSelectDRSettings::Price() const {
    return FUi->nedPrice->Value();
}

// The order of the dates is tested first, so its message wins when both rules are broken. On 10
// May, 12 to 11 May gives rstrDRPeriodBad, 1 to 9 May gives rstrDRBadEndPeriod, and 1 to 10 May
// passes: a start in the past is allowed, and so are equal dates.
QString TfmSelectDRSettings::PeriodError() const {
    if (DateEnd() < DateBegin()) {
        return lang::rstrDRPeriodBad;
    }
    // The clock is read again here, so a dialog left open past midnight is checked against the new
    // day.
    if (DateEnd() < comunits::ClockNow().date()) {
        return lang::rstrDRBadEndPeriod;
    }
    return {};
}

void TfmSelectDRSettings::done(int result) {
    if (result == QDialog::Accepted) {
        const QString error = PeriodError();
        if (!error.isEmpty()) {
            comunits::ShowMessageDlg(error, comunits::TMsgDlgType::mtError,
                                     {comunits::ModalResult::OK});
            // Leaving without the base call keeps the dialog open with its entries, ready to be
            // corrected.
            return;
        }
    }
    TDlgBaseForm::done(result);
}

// The price stands between the two dates in the argument list, so take care with the order when
// calling.
int ShowSelectDRSettings(db::Session* session, const QString& shema, QDate& dateBegin,
                         double& price, QDate& dateEnd) {
    const auto dialog =
        comunits::TComBaseForm::Create<TfmSelectDRSettings>(nullptr, shema, session);
    dialog->LoadDefaults();
    const int result = comunits::dialogHost().exec(*dialog);
    if (result == QDialog::Accepted) {
        dateBegin = dialog->DateBegin();
        dateEnd = dialog->DateEnd();
        // The price goes through ParamPrice here, while Price itself gives back what the edit
        // holds.
        price = ParamPrice(dialog->Price());
    }
    return result;
}

}  // namespace requests
