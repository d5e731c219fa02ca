// The controls of the period dialog: the two dates and the price with their labels, the
// layout that places them and their texts.
#pragma once

class QDateEdit;
class QLabel;
class QWidget;

namespace comunits {
class TNumberEdit;
}

namespace requests {

struct TfmSelectDRSettingsUi {
    QLabel* lblDateBegin = nullptr;
    QDateEdit* dtpDateBegin = nullptr;
    QLabel* lblDateEnd = nullptr;
    QDateEdit* dtpDateEnd = nullptr;
    QLabel* lblPrice = nullptr;
    comunits::TNumberEdit* nedPrice = nullptr;

    void Build(QWidget& body);
    void SetTexts();
};

}  // namespace requests
