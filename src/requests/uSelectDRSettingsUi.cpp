/*
 * Creates the two date edits and the price edit of the period dialog, with their labels, and
 * places them in a form of three rows. Build comes first, because SetTexts and the dialog use the
 * pointers it fills. The widgets belong to the body they are created on.
 */
#include "requests/uSelectDRSettingsUi.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>

#include "comunits/widgets/TNumberEdit.h"
#include "lang/StringTable.h"

namespace requests {

namespace {

// No date limits are set on the edit, so the rules for the period are left to the dialog's
// PeriodError.
QDateEdit* MakeDateEdit(QWidget* parent, const char* name) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    return edit;
}

}  // namespace

void TfmSelectDRSettingsUi::Build(QWidget& body) {
    dtpDateBegin = MakeDateEdit(&body, "dtpDateBegin");
    dtpDateEnd = MakeDateEdit(&body, "dtpDateEnd");
    nedPrice = new comunits::TNumberEdit(&body);
    nedPrice->setObjectName(QStringLiteral("nedPrice"));
    nedPrice->SetDisplayFormat(QStringLiteral(",0.00"));
    nedPrice->SetZeroFloor(true);
    lblDateBegin = new QLabel(&body);
    lblDateBegin->setObjectName(QStringLiteral("lblDateBegin"));
    // addRow sets a buddy by itself only when it is given the label as a text, so with ready-made
    // labels it is set by hand.
    lblDateBegin->setBuddy(dtpDateBegin);
    lblDateEnd = new QLabel(&body);
    lblDateEnd->setObjectName(QStringLiteral("lblDateEnd"));
    lblDateEnd->setBuddy(dtpDateEnd);
    lblPrice = new QLabel(&body);
    lblPrice->setObjectName(QStringLiteral("lblPrice"));
    lblPrice->setBuddy(nedPrice);
    auto* layout = new QFormLayout(&body);
    layout->addRow(lblDateBegin, dtpDateBegin);
    layout->addRow(lblDateEnd, dtpDateEnd);
    layout->addRow(lblPrice, nedPrice);
}

// The labels must have been made by Build before their texts are set.
void TfmSelectDRSettingsUi::SetTexts() {
    lblDateBegin->setText(lang::rstrDRStart);
    lblDateEnd->setText(lang::rstrDREnd);
    lblPrice->setText(lang::rstrDRPrice);
}

}  // namespace requests
