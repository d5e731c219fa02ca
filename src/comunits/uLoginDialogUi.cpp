#include "comunits/uLoginDialogUi.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lang/StringTable.h"

namespace comunits {

void TLoginDialogUi::Setup(QDialog& dialog) {
    lblUser = new QLabel(&dialog);
    lblPassword = new QLabel(&dialog);
    lblServer = new QLabel(&dialog);
    edUser = new QLineEdit(&dialog);
    edUser->setObjectName(QStringLiteral("edUser"));
    edPassword = new QLineEdit(&dialog);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    cbServer = new QComboBox(&dialog);
    cbServer->setObjectName(QStringLiteral("cbServer"));
    cbServer->setEditable(true);
    cbServer->setInsertPolicy(QComboBox::NoInsert);
    lblError = new QLabel(&dialog);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblError->hide();

    auto* buttons = new QDialogButtonBox(&dialog);
    btnConnect = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    btnConnect->setObjectName(QStringLiteral("btnConnect"));
    btnConnect->setDefault(true);
    btnCancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(lblUser, edUser);
    form->addRow(lblPassword, edPassword);
    form->addRow(lblServer, cbServer);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(lblError);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);
}

void TLoginDialogUi::SetTexts() {
    lblUser->setText(lang::rstrOraName);
    lblPassword->setText(lang::rstrOraPassword);
    lblServer->setText(lang::rstrOraServer);
    btnConnect->setText(lang::rstrOraConnect);
    btnCancel->setText(lang::rstrOraCancel);
}

}  // namespace comunits
