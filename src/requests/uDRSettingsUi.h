// The controls of the request settings dialog: the DR group (days, price, automatic
// acceptance, asking for the period) and the OIL group (days, automatic acceptance); the
// layout that places them and their texts.
#pragma once

class QCheckBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace comunits {
class TNumberEdit;
class TSpinEdit;
}  // namespace comunits

namespace requests {

struct TfmDRSettingsUi {
    QGroupBox* gbRequestOP = nullptr;
    QLabel* lblDaysCount = nullptr;
    comunits::TSpinEdit* sedDaysCount = nullptr;
    QLabel* lblPrice = nullptr;
    comunits::TNumberEdit* nedPrice = nullptr;
    QCheckBox* chkAutoConfirm = nullptr;
    QCheckBox* chkShowSettings = nullptr;
    QGroupBox* gbRequestOIL = nullptr;
    QLabel* lblDaysCountOIL = nullptr;
    comunits::TSpinEdit* sedDaysCountOIL = nullptr;
    QCheckBox* chkAutoConfirmOIL = nullptr;

    void Build(QWidget& body);
    void SetTexts();
};

}  // namespace requests
