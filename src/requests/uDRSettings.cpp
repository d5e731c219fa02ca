/*
 * Edits the six stored request parameters and serves them to other windows. Values come from a
 * view through one query and go back through one stored procedure, a call for each parameter.
 * ShowDRSettings fills the controls, runs the dialog and writes the parameters back when it is
 * accepted. GetDRParam builds the same dialog without showing it and uses it as a plain reader, so
 * both paths share ReadParam.
 */
#include "requests/uDRSettings.h"

#include <QCheckBox>
#include <QPushButton>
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
#include "requests/uDRSettingsUi.h"

namespace requests {

namespace {

// The scheme the components name until the window's own is set.
const char* const kDesignShema = "VARDOMEX5pc";
const int kDialogWidth = 380;

}  // namespace

// Defined here because the header merely declares TfmDRSettingsUi, and the unique_ptr needs the
// full type to delete it.
TfmDRSettings::~TfmDRSettings() = default;

TfmDRSettings::TfmDRSettings(QWidget* owner, const QString& shema, db::Session* session)
    : TDlgBaseForm(owner, 0, false, shema, session), FUi(std::make_unique<TfmDRSettingsUi>()) {
    setObjectName(QStringLiteral("fmDRSettings"));

    oqDRParams = new db::Query(this);
    oqDRParams->setName(QStringLiteral("oqDRParams"));
    oqDRParams->setSql(QStringLiteral("SELECT vpodp.* \nFROM &shema.v_kvr_oc_dr_params vpodp"));
    oqDRParams->setMacro(QStringLiteral("shema"), QString::fromLatin1(kDesignShema));

    ospSetOCDRParams = new db::StoredProc(this);
    ospSetOCDRParams->setName(QStringLiteral("ospSetOCDRParams"));
    ospSetOCDRParams->setQualifiedName(QString::fromLatin1(kDesignShema) +
                                       QStringLiteral(".KVR_EXPORT_OUT_PACK.SET_DR_PARAMS"));
    // WriteParam fills these two by name, so the names here and there must match. The value is a
    // Float for every parameter, flags and day counts included.
    ospSetOCDRParams->addParam(QStringLiteral("P_PARAM_NAME"), db::ParamDirection::In,
                               db::FieldType::String, 255);
    ospSetOCDRParams->addParam(QStringLiteral("P_PARAM_VALUE"), db::ParamDirection::In,
                               db::FieldType::Float);

    FUi->Build(*ClientArea);

    // The boxes exist only after Build, so the connection has to follow it. The clicked signal
    // comes from the user and not from setChecked, which is why LoadParams calls the handler
    // itself.
    for (QCheckBox* box : {FUi->chkAutoConfirm, FUi->chkAutoConfirmOIL}) {
        connect(box, &QCheckBox::clicked, this, [this] { chkAutoConfirmClick(); });
    }
}

void TfmDRSettings::SetTexts() {
    TDlgBaseForm::SetTexts();
    setWindowTitle(lang::rstrDRSettings);
    OkBtn->setText(lang::rstrApply);
    CancelBtn->setText(lang::rstrCanceling);
    // The texts must be in place before sizeHint is asked, or the fixed height would be measured
    // on empty controls.
    FUi->SetTexts();
    // A dialog border: the size its texts need, fixed.
    setFixedSize(kDialogWidth, sizeHint().height());
}

// Looks the name up by walking the rows of the view, and the first match wins.
double TfmDRSettings::ReadParam(const QString& name) {
    if (!oqDRParams->isActive()) {
        oqDRParams->open();
    }
    // The query selects every column of the view, so the positions are found by name rather than
    // assumed.
    const int nameField = oqDRParams->fieldIndex(QStringLiteral("DR_PARAM_NAME"));
    const int valueField = oqDRParams->fieldIndex(QStringLiteral("DR_PARAM_VALUE"));
    for (int row = 0; row < oqDRParams->totalRecordCount(); ++row) {
        if (oqDRParams->storedValue(row, nameField).toString() == name) {
            return oqDRParams->storedValue(row, valueField).toDouble();
        }
    }
    // A caller cannot tell a missing parameter from one stored as 0.
    return 0.0;
}

// One procedure object serves all the writes, so both parameters are set anew before each
// execution.
void TfmDRSettings::WriteParam(const QString& name, double value) {
    ospSetOCDRParams->setParam(QStringLiteral("P_PARAM_NAME"), name);
    ospSetOCDRParams->setParam(QStringLiteral("P_PARAM_VALUE"), value);
    ospSetOCDRParams->execute();
}

void TfmDRSettings::LoadParams() {
    FUi->sedDaysCount->setValue(ParamWholeDays(ReadParam(drparam::PeriodDays)));
    FUi->nedPrice->SetValue(ReadParam(drparam::Price));
    FUi->chkAutoConfirm->setChecked(ParamIsSet(ReadParam(drparam::AutoConfirm)));
    FUi->sedDaysCountOIL->setValue(ParamWholeDays(ReadParam(drparam::OilPeriodDays)));
    FUi->chkAutoConfirmOIL->setChecked(ParamIsSet(ReadParam(drparam::OilAutoConfirm)));
    FUi->chkShowSettings->setChecked(ParamIsSet(ReadParam(drparam::ShowSettings)));
    // setChecked sends no click, so the enabled state of the show-settings box is brought in line
    // by hand.
    chkAutoConfirmClick();
}

void TfmDRSettings::SaveParams() {
    // Flags travel as 1.0 or 0.0 to fit the numeric parameter. A disabled box still gives its
    // check mark, so show-settings is stored as it stands even while automatic acceptance greys it
    // out.
    const auto flag = [](const QCheckBox* box) { return box->isChecked() ? 1.0 : 0.0; };
    const std::pair<const QString*, double> params[] = {
        {&drparam::PeriodDays, double(FUi->sedDaysCount->value())},
        {&drparam::Price, ParamPrice(FUi->nedPrice->Value())},
        {&drparam::ShowSettings, flag(FUi->chkShowSettings)},
        {&drparam::AutoConfirm, flag(FUi->chkAutoConfirm)},
        {&drparam::OilPeriodDays, double(FUi->sedDaysCountOIL->value())},
        {&drparam::OilAutoConfirm, flag(FUi->chkAutoConfirmOIL)},
    };
    // Each parameter is kept by the server as it is written: an error says how far it got.
    app::TRowRun run(GetSession(), int(std::size(params)));
    for (const auto& [name, value] : params) {
        run.Send(app::ParamRowName(*name), [&] { WriteParam(*name, value); });
    }
}

// Disabling leaves the check mark alone, so the earlier choice is back when automatic acceptance
// is switched off again.
void TfmDRSettings::chkAutoConfirmClick() {
    FUi->chkShowSettings->setEnabled(!FUi->chkAutoConfirm->isChecked());
}

// Each call builds its own dialog and opens the view again, so reading two parameters costs two
// queries.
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
    // Any other result skips the writing, and the stored parameters stay as they were.
    if (result == QDialog::Accepted) {
        dialog->SaveParams();
    }
    return result;
}

}  // namespace requests
