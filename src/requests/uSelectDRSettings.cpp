#include "requests/uSelectDRSettings.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include "comunits/DialogHost.h"
#include "comunits/uClockTime.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TNumberEdit.h"
#include "lang/StringTable.h"
#include "requests/uDRParams.h"
#include "requests/uDRSettings.h"

namespace requests {

namespace {

const int kDialogWidth = 300;

QDateEdit* MakeDateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

TfmSelectDRSettings::TfmSelectDRSettings(QWidget* owner, const QString& shema, db::Session* session)
    : TDlgBaseForm(owner, 0, false, shema, session) {
    setObjectName(QStringLiteral("fmSelectDRSettings"));
    QWidget* body = ClientArea;
    dtpDateBegin = MakeDateEdit(body, "dtpDateBegin");
    dtpDateEnd = MakeDateEdit(body, "dtpDateEnd");
    nedPrice = new comunits::TNumberEdit(body);
    nedPrice->setObjectName(QStringLiteral("nedPrice"));
    nedPrice->SetDisplayFormat(QStringLiteral(",0.00"));
    nedPrice->SetZeroFloor(true);
    lblDateBegin = new QLabel(body);
    lblDateBegin->setObjectName(QStringLiteral("lblDateBegin"));
    lblDateBegin->setBuddy(dtpDateBegin);
    lblDateEnd = new QLabel(body);
    lblDateEnd->setObjectName(QStringLiteral("lblDateEnd"));
    lblDateEnd->setBuddy(dtpDateEnd);
    lblPrice = new QLabel(body);
    lblPrice->setObjectName(QStringLiteral("lblPrice"));
    lblPrice->setBuddy(nedPrice);
    auto* layout = new QFormLayout(body);
    layout->addRow(lblDateBegin, dtpDateBegin);
    layout->addRow(lblDateEnd, dtpDateEnd);
    layout->addRow(lblPrice, nedPrice);
}

void TfmSelectDRSettings::SetTexts() {
    TDlgBaseForm::SetTexts();
    setWindowTitle(lang::rstrRCParams);
    OkBtn->setText(lang::rstrApply);
    CancelBtn->setText(lang::rstrCanceling);
    lblDateBegin->setText(lang::rstrDRStart);
    lblDateEnd->setText(lang::rstrDREnd);
    lblPrice->setText(lang::rstrDRPrice);
    // A dialog border: the size its texts need, fixed.
    setFixedSize(kDialogWidth, sizeHint().height());
}

void TfmSelectDRSettings::LoadDefaults() {
    const QDate today = comunits::ClockNow().date();
    db::Session* session = GetSession();
    const QString shema = GetShema();
    dtpDateBegin->setDate(today);
    dtpDateEnd->setDate(
        today.addDays(ParamWholeDays(GetDRParam(session, shema, drparam::PeriodDays))));
    nedPrice->SetValue(GetDRParam(session, shema, drparam::Price));
}

QString TfmSelectDRSettings::PeriodError() const {
    if (dtpDateEnd->date() < dtpDateBegin->date()) {
        return lang::rstrDRPeriodBad;
    }
    if (dtpDateEnd->date() < comunits::ClockNow().date()) {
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
            return;
        }
    }
    TDlgBaseForm::done(result);
}

int ShowSelectDRSettings(db::Session* session, const QString& shema, QDate& dateBegin,
                         double& price, QDate& dateEnd) {
    const auto dialog =
        comunits::TComBaseForm::Create<TfmSelectDRSettings>(nullptr, shema, session);
    dialog->LoadDefaults();
    const int result = comunits::dialogHost().exec(*dialog);
    if (result == QDialog::Accepted) {
        dateBegin = dialog->dtpDateBegin->date();
        dateEnd = dialog->dtpDateEnd->date();
        price = ParamPrice(dialog->nedPrice->Value());
    }
    return result;
}

}  // namespace requests
