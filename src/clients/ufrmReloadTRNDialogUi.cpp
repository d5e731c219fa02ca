// The period dialog's controls and layout.
#include "clients/ufrmReloadTRNDialogUi.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "lang/StringTable.h"

namespace clients {
namespace {

const char* const kDateTimeFormat = "dd.MM.yyyy HH:mm:ss";

QDateTimeEdit* makeDateTimeEdit(const char* name, QWidget* parent) {
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QString::fromLatin1(kDateTimeFormat));
    // The whole date and time beside the calendar button, whatever the font's digits.
    edit->setMinimumWidth(
        edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 48);
    return edit;
}

}  // namespace

void TfrmReloadTRNDialogUi::Build(QDialog& window) {
    sdtReloadTRNPeriod = new QWidget(&window);
    sdtReloadTRNPeriod->setObjectName(QStringLiteral("sdtReloadTRNPeriod"));
    sdtReloadTRNPeriodBegin = makeDateTimeEdit("sdtReloadTRNPeriodBegin", sdtReloadTRNPeriod);
    sdtReloadTRNPeriodEnd = makeDateTimeEdit("sdtReloadTRNPeriodEnd", sdtReloadTRNPeriod);
    auto* dash = new QLabel(QStringLiteral("\u2014"), sdtReloadTRNPeriod);
    dash->setObjectName(QStringLiteral("lblPeriodDash"));
    auto* period = new QHBoxLayout(sdtReloadTRNPeriod);
    period->setContentsMargins(0, 0, 0, 0);
    period->addWidget(sdtReloadTRNPeriodBegin, 1);
    period->addWidget(dash);
    period->addWidget(sdtReloadTRNPeriodEnd, 1);

    btnOk = new QPushButton(&window);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(&window);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(sdtReloadTRNPeriod);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmReloadTRNDialogUi::SetTexts(QDialog& window) {
    window.setWindowTitle(lang::rstrfrmReloadTRNDialogbtnCaption);
    btnOk->setText(lang::rstrfrmReloadTRNDialogbtnOK);
    btnCancel->setText(lang::rstrfrmReloadTRNDialogbtnCancel);
}

}  // namespace clients
