// The message boxes of the console: the product's own box with its texts from the string
// table, the platform's plain boxes, and the application's display of an uncaught error.
#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

#include "comunits/DialogHost.h"

class QWidget;

namespace comunits {

// Kinds of the product's box, by their stored numbers.
enum class TMsgDlgType {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4
};

// Buttons in the order they appear.
using TMsgDlgButtons = std::initializer_list<ModalResult>;

// The product's box: button captions and title from the string table. The help context is
// accepted and not used.
ModalResult ShowMessageDlg(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                           int helpContext = 0);

// A plain box of the platform: the platform's own button texts.
ModalResult PlatformMessageBox(QWidget* owner, const QString& text, const QString& caption,
                               MsgKind kind, TMsgDlgButtons buttons);

// Kinds of the common boxes; any other value gives an error box. ckAlert is an error box in
// ComMessageBox and an information box that stays on top in ComMessage.
enum ComKind { ckWarning = 0, ckError = 1, ckInformation = 2, ckAlert = 3 };

// The common boxes of the shared window code, OK button only: ckError stays on top.
// ComMessage takes its caption from the common texts.
void ComMessageBox(QWidget* owner, const QString& text, const QString& caption, int kind);
void ComMessage(QWidget* owner, const QString& text, int kind);

// What the application shows for an error no handler caught: the application's title, the
// message, one OK button.
void ShowApplicationError(const QString& message);

// Runs an event handler; an error that escapes it is shown by ShowApplicationError (a lost
// connection in an error box of the console, as a failed login) and the handler's window
// stays as it was. Returns false when it failed.
bool RunGuarded(const std::function<void()>& handler);

}  // namespace comunits
