/*
 * Builds a small modal dialog in code, lets the operator pick hours and minutes, and returns the
 * choice as text. The dialog lives on the stack and owns its widgets, so they vanish together when
 * the function returns.
 */
#include "exchange/uAskTime.h"

#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "comunits/DialogHost.h"
#include "comunits/uClockTime.h"
#include "lang/StringTable.h"

namespace exchange {

std::optional<QString> AskTime(const QString& caption, const QString& label, QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("frmAskTime"));
    dialog.setWindowTitle(caption);

    auto* text = new QLabel(label, &dialog);
    text->setObjectName(QStringLiteral("lblAskTime"));
    text->setWordWrap(true);

    auto* picker = new QTimeEdit(&dialog);
    picker->setObjectName(QStringLiteral("dtpTime"));
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    // The start value comes from the program's own clock function, not straight from Qt. Its
    // seconds may be set but are neither shown nor returned.
    picker->setTime(comunits::ClockNow().time());

    // Enter applies, Escape cancels (QDialog's own handling of the default button).
    auto* apply = new QPushButton(lang::rstrApply, &dialog);
    apply->setObjectName(QStringLiteral("btnApply"));
    apply->setDefault(true);
    auto* cancel = new QPushButton(lang::vrstrCancel, &dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(apply, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(picker);
    layout->addLayout(buttons);

    // Any result but Accepted counts as a cancel. The picker is read below while the dialog still
    // exists; without an AM/PM mark "hh" counts to 23, so five past two in the afternoon gives
    // "14:05".
    if (comunits::dialogHost().exec(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return picker->time().toString(QStringLiteral("hh:mm"));
}

}  // namespace exchange
