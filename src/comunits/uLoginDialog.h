// The login dialog of the operator's session: user, password and server, with the last
// error shown inside the dialog so the operator can correct and try again, or cancel.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace comunits {

struct TLoginDialogUi;

class TLoginDialog : public QDialog {
    Q_OBJECT

public:
    explicit TLoginDialog(QWidget* parent = nullptr);
    ~TLoginDialog() override;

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

    std::unique_ptr<TLoginDialogUi> FUi;
};

}  // namespace comunits
