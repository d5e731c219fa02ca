#include "comunits/uLoginDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lang/StringTable.h"

namespace comunits {

TLoginDialog::TLoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ConDlg"));
    lblUser = new QLabel(this);
    lblPassword = new QLabel(this);
    lblServer = new QLabel(this);
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    cbServer = new QComboBox(this);
    cbServer->setObjectName(QStringLiteral("cbServer"));
    cbServer->setEditable(true);
    cbServer->setInsertPolicy(QComboBox::NoInsert);
    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color: #b00020;"));
    lblError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblError->hide();

    auto* buttons = new QDialogButtonBox(this);
    btnConnect = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    btnConnect->setObjectName(QStringLiteral("btnConnect"));
    btnConnect->setDefault(true);
    btnCancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(lblUser, edUser);
    form->addRow(lblPassword, edPassword);
    form->addRow(lblServer, cbServer);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblError);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    SetTexts();
}

void TLoginDialog::SetTexts() {
    lblUser->setText(lang::rstrOraName);
    lblPassword->setText(lang::rstrOraPassword);
    lblServer->setText(lang::rstrOraServer);
    btnConnect->setText(lang::rstrOraConnect);
    btnCancel->setText(lang::rstrOraCancel);
}

void TLoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    (edUser->text().trimmed().isEmpty() ? static_cast<QWidget*>(edUser) : edPassword)->setFocus();
}

void TLoginDialog::SetServers(const QStringList& aliases) {
    const QString current = Server();
    cbServer->clear();
    cbServer->addItems(aliases);
    cbServer->setEditText(current);
}

void TLoginDialog::SetServer(const QString& server) {
    cbServer->setEditText(server);
}
void TLoginDialog::SetUser(const QString& user) {
    edUser->setText(user);
}
QString TLoginDialog::Server() const {
    return cbServer->currentText();
}
QString TLoginDialog::User() const {
    return edUser->text();
}
QString TLoginDialog::Error() const {
    return lblError->isHidden() ? QString() : lblError->text();
}

QString TLoginDialog::TakePassword() {
    const QString password = edPassword->text();
    ForgetPassword();
    return password;
}

void TLoginDialog::ForgetPassword() {
    edPassword->setText(QString());
}

void TLoginDialog::SetError(const QString& message) {
    lblError->setText(message);
    lblError->setVisible(!message.isEmpty());
    ForgetPassword();
    edPassword->setFocus();
}

}  // namespace comunits
