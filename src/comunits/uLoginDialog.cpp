#include "comunits/uLoginDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "comunits/uLoginDialogUi.h"

namespace comunits {

TLoginDialog::TLoginDialog(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<TLoginDialogUi>()) {
    setObjectName(QStringLiteral("ConDlg"));
    FUi->Setup(*this);
    SetTexts();
}

TLoginDialog::~TLoginDialog() = default;

void TLoginDialog::SetTexts() {
    FUi->SetTexts();
}

void TLoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    (FUi->edUser->text().trimmed().isEmpty() ? static_cast<QWidget*>(FUi->edUser) : FUi->edPassword)
        ->setFocus();
}

void TLoginDialog::SetServers(const QStringList& aliases) {
    const QString current = Server();
    FUi->cbServer->clear();
    FUi->cbServer->addItems(aliases);
    FUi->cbServer->setEditText(current);
}

void TLoginDialog::SetServer(const QString& server) {
    FUi->cbServer->setEditText(server);
}
void TLoginDialog::SetUser(const QString& user) {
    FUi->edUser->setText(user);
}
QString TLoginDialog::Server() const {
    return FUi->cbServer->currentText();
}
QString TLoginDialog::User() const {
    return FUi->edUser->text();
}
QString TLoginDialog::Error() const {
    return FUi->lblError->isHidden() ? QString() : FUi->lblError->text();
}

QString TLoginDialog::TakePassword() {
    const QString password = FUi->edPassword->text();
    ForgetPassword();
    return password;
}

void TLoginDialog::ForgetPassword() {
    FUi->edPassword->setText(QString());
}

void TLoginDialog::SetError(const QString& message) {
    FUi->lblError->setText(message);
    FUi->lblError->setVisible(!message.isEmpty());
    ForgetPassword();
    FUi->edPassword->setFocus();
}

}  // namespace comunits
