/*
 * Creates the controls of the settings dialog and arranges them in two group boxes, DR above OIL.
 * Build must run before SetTexts and before the dialog touches a control, since the pointers are
 * null until then. The struct does not delete the widgets: each has a Qt parent under the dialog
 * body, which does that.
 */
#include "requests/uDRSettingsUi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "comunits/widgets/TNumberEdit.h"
#include "comunits/widgets/TSpinEdit.h"
#include "lang/StringTable.h"

namespace requests {

namespace {

const int kMaxDays = 999;
const int kDaysLength = 4;
const int kPriceLength = 12;
// The edits of both groups line up in one column of this width.
const int kEditWidth = 110;

// Both day counts are made here, so they share the range 0 to 999 and the same width.
comunits::TSpinEdit* MakeDaysEdit(QWidget* parent, const char* name) {
    auto* edit = new comunits::TSpinEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetLimits(0, kMaxDays, kDaysLength);
    edit->setFixedWidth(kEditWidth);
    return edit;
}

// The buddy receives the focus when the label's shortcut key is pressed. It has to exist already,
// so Build makes each edit before its label.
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

// Qt's default tab order follows the order of creation, so moving these lines changes how the Tab
// key walks through the dialog.
void TfmDRSettingsUi::Build(QWidget& body) {
    gbRequestOP = new QGroupBox(&body);
    gbRequestOP->setObjectName(QStringLiteral("gbRequestOP"));
    sedDaysCount = MakeDaysEdit(gbRequestOP, "sedDaysCount");
    lblDaysCount = MakeLabel(gbRequestOP, "lblDaysCount", sedDaysCount);
    nedPrice = new comunits::TNumberEdit(gbRequestOP);
    nedPrice->setObjectName(QStringLiteral("nedPrice"));
    nedPrice->SetDisplayFormat(QStringLiteral("0.00"));
    // Twelve characters leave room for a price such as 123456789.12.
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
    // The check boxes have no label of their own, so each takes one row and spans both columns.
    dr->addWidget(chkAutoConfirm, 2, 0, 1, 2);
    dr->addWidget(chkShowSettings, 3, 0, 1, 2);
    // The label column takes the spare width, which keeps the fixed-width edits lined up at the
    // right edge of both groups.
    dr->setColumnStretch(0, 1);

    gbRequestOIL = new QGroupBox(&body);
    gbRequestOIL->setObjectName(QStringLiteral("gbRequestOIL"));
    sedDaysCountOIL = MakeDaysEdit(gbRequestOIL, "sedDaysCountOIL");
    lblDaysCountOIL = MakeLabel(gbRequestOIL, "lblDaysCountOIL", sedDaysCountOIL);
    chkAutoConfirmOIL = MakeCheck(gbRequestOIL, "chkAutoConfirmOIL");
    auto* oil = new QGridLayout(gbRequestOIL);
    oil->addWidget(lblDaysCountOIL, 0, 0);
    oil->addWidget(sedDaysCountOIL, 0, 1);
    oil->addWidget(chkAutoConfirmOIL, 1, 0, 1, 2);
    oil->setColumnStretch(0, 1);

    // Installing the layout on the body makes the groups follow its size and gives the dialog the
    // size hint from which its fixed height is taken.
    auto* layout = new QVBoxLayout(&body);
    layout->addWidget(gbRequestOP);
    layout->addWidget(gbRequestOIL);
}

// Needs the controls from Build. The captions are kept apart from the construction, so they can be
// set without building anything again.
void TfmDRSettingsUi::SetTexts() {
    gbRequestOP->setTitle(lang::rstrgbRequestDR);
    lblDaysCount->setText(lang::rstrDRValidity);
    lblPrice->setText(lang::rstrDRPrice);
    chkAutoConfirm->setText(lang::rstrDRAutoConfirm);
    chkShowSettings->setText(lang::rstrDRShowSettings);
    gbRequestOIL->setTitle(lang::rstrgbRequestOIL);
    lblDaysCountOIL->setText(lang::rstrOILValidity);
    chkAutoConfirmOIL->setText(lang::rstrOILAutoConfirm);
}

}  // namespace requests
