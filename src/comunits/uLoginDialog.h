// The login dialog of the operator's session: user, password and server, with the last
// error shown inside the dialog so the operator can correct and try again, or cancel.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace comunits {

class TLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit TLoginDialog(QWidget* parent = nullptr);

    // Captions from the string table.
    void SetTexts();

    void SetServers(const QStringList& aliases);
    void SetServer(const QString& server);
    void SetUser(const QString& user);
    QString Server() const;
    QString User() const;
    // The typed password, taken out of the dialog: once the session has it, the dialog keeps
    // no copy for the rest of the run.
    QString TakePassword();
    // Shows the error of the last attempt; the password is cleared and takes the focus.
    void SetError(const QString& message);
    QString Error() const;

protected:
    // The password takes the focus when the user is filled in already.
    void showEvent(QShowEvent* event) override;

private:
    // setText drops the edit's undo history too, where clear() would keep the characters.
    void ForgetPassword();

    QLabel* lblUser = nullptr;
    QLabel* lblPassword = nullptr;
    QLabel* lblServer = nullptr;
    QLineEdit* edUser = nullptr;
    QLineEdit* edPassword = nullptr;
    QComboBox* cbServer = nullptr;
    QLabel* lblError = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace comunits
