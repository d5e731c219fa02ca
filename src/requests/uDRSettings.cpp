#include "requests/uDRSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "app/URowRun.h"
#include "comunits/DialogHost.h"
#include "comunits/widgets/TNumberEdit.h"
#include "comunits/widgets/TSpinEdit.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "lang/StringTable.h"
#include "requests/uDRParams.h"

namespace requests {

namespace {

// The scheme the components name until the window's own is set.
const char* const kDesignShema = "VARDOMEX5pc";
const int kMaxDays = 999;
const int kDaysLength = 4;
const int kPriceLength = 12;
const int kDialogWidth = 380;
// The edits of both groups line up in one column of this width.
const int kEditWidth = 110;

comunits::TSpinEdit* MakeDaysEdit(QWidget* parent, const char* name) {
    auto* edit = new comunits::TSpinEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetLimits(0, kMaxDays, kDaysLength);
    edit->setFixedWidth(kEditWidth);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QWidget* buddy) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

TfmDRSettings::TfmDRSettings(QWidget* owner, const QString& shema, db::Session* session)
    : TDlgBaseForm(owner, 0, false, shema, session) {
    setObjectName(QStringLiteral("fmDRSettings"));

    oqDRParams = new db::Query(this);
    oqDRParams->setName(QStringLiteral("oqDRParams"));
    oqDRParams->setSql(QStringLiteral("SELECT vpodp.* \nFROM &shema.v_kvr_oc_dr_params vpodp"));
    oqDRParams->setMacro(QStringLiteral("shema"), QString::fromLatin1(kDesignShema));

    ospSetOCDRParams = new db::StoredProc(this);
    ospSetOCDRParams->setName(QStringLiteral("ospSetOCDRParams"));
    ospSetOCDRParams->setQualifiedName(QString::fromLatin1(kDesignShema) +
                                       QStringLiteral(".KVR_EXPORT_OUT_PACK.SET_DR_PARAMS"));
    ospSetOCDRParams->addParam(QStringLiteral("P_PARAM_NAME"), db::ParamDirection::In,
                               db::FieldType::String, 255);
    ospSetOCDRParams->addParam(QStringLiteral("P_PARAM_VALUE"), db::ParamDirection::In,
                               db::FieldType::Float);

    QWidget* body = ClientArea;
    gbRequestOP = new QGroupBox(body);
    gbRequestOP->setObjectName(QStringLiteral("gbRequestOP"));
    sedDaysCount = MakeDaysEdit(gbRequestOP, "sedDaysCount");
    lblDaysCount = MakeLabel(gbRequestOP, "lblDaysCount", sedDaysCount);
    nedPrice = new comunits::TNumberEdit(gbRequestOP);
    nedPrice->setObjectName(QStringLiteral("nedPrice"));
    nedPrice->SetDisplayFormat(QStringLiteral("0.00"));
    nedPrice->setMaxLength(kPriceLength);
    nedPrice->setFixedWidth(kEditWidth);
    nedPrice->SetZeroFloor(true);
    lblPrice = MakeLabel(gbRequestOP, "lblPrice", nedPrice);
    chkAutoConfirm = MakeCheck(gbRequestOP, "chkAutoConfirm");
    chkShowSettings = MakeCheck(gbRequestOP, "chkShowSettings");
    auto* dr = new QGridLayout(gbRequestOP);
    dr->addWidget(lblDaysCount, 0, 0);
    dr->addWidget(sedDaysCount, 0, 1);
    dr->addWidget(lblPrice, 1, 0);
    dr->addWidget(nedPrice, 1, 1);
    dr->addWidget(chkAutoConfirm, 2, 0, 1, 2);
    dr->addWidget(chkShowSettings, 3, 0, 1, 2);
    dr->setColumnStretch(0, 1);

    gbRequestOIL = new QGroupBox(body);
    gbRequestOIL->setObjectName(QStringLiteral("gbRequestOIL"));
    sedDaysCountOIL = MakeDaysEdit(gbRequestOIL, "sedDaysCountOIL");
    lblDaysCountOIL = MakeLabel(gbRequestOIL, "lblDaysCountOIL", sedDaysCountOIL);
    chkAutoConfirmOIL = MakeCheck(gbRequestOIL, "chkAutoConfirmOIL");
    auto* oil = new QGridLayout(gbRequestOIL);
    oil->addWidget(lblDaysCountOIL, 0, 0);
    oil->addWidget(sedDaysCountOIL, 0, 1);
    oil->addWidget(chkAutoConfirmOIL, 1, 0, 1, 2);
    oil->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(body);
    layout->addWidget(gbRequestOP);
    layout->addWidget(gbRequestOIL);

    connect(chkAutoConfirm, &QCheckBox::clicked, this, [this] { chkAutoConfirmClick(); });
    connect(chkAutoConfirmOIL, &QCheckBox::clicked, this, [this] { chkAutoConfirmClick(); });
}

void TfmDRSettings::SetTexts() {
    TDlgBaseForm::SetTexts();
    setWindowTitle(lang::rstrDRSettings);
    OkBtn->setText(lang::rstrApply);
    CancelBtn->setText(lang::rstrCanceling);
    gbRequestOP->setTitle(lang::rstrgbRequestDR);
    lblDaysCount->setText(lang::rstrDRValidity);
    lblPrice->setText(lang::rstrDRPrice);
    chkAutoConfirm->setText(lang::rstrDRAutoConfirm);
    chkShowSettings->setText(lang::rstrDRShowSettings);
    gbRequestOIL->setTitle(lang::rstrgbRequestOIL);
    lblDaysCountOIL->setText(lang::rstrOILValidity);
    chkAutoConfirmOIL->setText(lang::rstrOILAutoConfirm);
    // A dialog border: the size its texts need, fixed.
    setFixedSize(kDialogWidth, sizeHint().height());
}

double TfmDRSettings::ReadParam(const QString& name) {
    if (!oqDRParams->isActive()) {
        oqDRParams->open();
    }
    const int nameField = oqDRParams->fieldIndex(QStringLiteral("DR_PARAM_NAME"));
    const int valueField = oqDRParams->fieldIndex(QStringLiteral("DR_PARAM_VALUE"));
    for (int row = 0; row < oqDRParams->totalRecordCount(); ++row) {
        if (oqDRParams->storedValue(row, nameField).toString() == name) {
            return oqDRParams->storedValue(row, valueField).toDouble();
        }
    }
    return 0.0;
}

void TfmDRSettings::WriteParam(const QString& name, double value) {
    ospSetOCDRParams->setParam(QStringLiteral("P_PARAM_NAME"), name);
    ospSetOCDRParams->setParam(QStringLiteral("P_PARAM_VALUE"), value);
    ospSetOCDRParams->execute();
}

void TfmDRSettings::LoadParams() {
    sedDaysCount->setValue(ParamWholeDays(ReadParam(drparam::PeriodDays)));
    nedPrice->SetValue(ReadParam(drparam::Price));
    chkAutoConfirm->setChecked(ParamIsSet(ReadParam(drparam::AutoConfirm)));
    sedDaysCountOIL->setValue(ParamWholeDays(ReadParam(drparam::OilPeriodDays)));
    chkAutoConfirmOIL->setChecked(ParamIsSet(ReadParam(drparam::OilAutoConfirm)));
    chkShowSettings->setChecked(ParamIsSet(ReadParam(drparam::ShowSettings)));
    chkAutoConfirmClick();
}

void TfmDRSettings::SaveParams() {
    const auto flag = [](const QCheckBox* box) { return box->isChecked() ? 1.0 : 0.0; };
    const std::pair<const QString*, double> params[] = {
        {&drparam::PeriodDays, double(sedDaysCount->value())},
        {&drparam::Price, ParamPrice(nedPrice->Value())},
        {&drparam::ShowSettings, flag(chkShowSettings)},
        {&drparam::AutoConfirm, flag(chkAutoConfirm)},
        {&drparam::OilPeriodDays, double(sedDaysCountOIL->value())},
        {&drparam::OilAutoConfirm, flag(chkAutoConfirmOIL)},
    };
    // Each parameter is kept by the server as it is written: an error says how far it got.
    app::TRowRun run(GetSession(), int(std::size(params)));
    for (const auto& [name, value] : params) {
        run.Send(app::ParamRowName(*name), [&] { WriteParam(*name, value); });
    }
}

void TfmDRSettings::chkAutoConfirmClick() {
    chkShowSettings->setEnabled(!chkAutoConfirm->isChecked());
}

double GetDRParam(db::Session* session, const QString& shema, const QString& name) {
    const auto dialog = comunits::TComBaseForm::Create<TfmDRSettings>(nullptr, shema, session);
    return dialog->ReadParam(name);
}

double GetDRPrice(db::Session* session, const QString& shema) {
    return ParamPrice(GetDRParam(session, shema, drparam::Price));
}

int ShowDRSettings(db::Session* session, const QString& shema) {
    const auto dialog = comunits::TComBaseForm::Create<TfmDRSettings>(nullptr, shema, session);
    dialog->LoadParams();
    const int result = comunits::dialogHost().exec(*dialog);
    if (result == QDialog::Accepted) {
        dialog->SaveParams();
    }
    return result;
}

}  // namespace requests
