// Every modal interaction of the console goes through the dialog host: message boxes, file
// and folder choosers, and exec() of modal windows (the login dialog among them).
// Production shows them; tests install a host that answers from a script.
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class QDialog;
class QWidget;

namespace comunits {

enum class MsgKind { Warning, Error, Information, Confirmation, Custom };

// What a box returns, by the button that closed it.
enum class ModalResult { None, OK, Cancel, Abort, Retry, Ignore, Yes, No, All, NoToAll, YesToAll };

struct MessageRequest {
    QString source;  // who asks: "ShowMessageDlg", "ComMessageBox", "ComMessage", "platform"
    MsgKind kind = MsgKind::Information;
    QString title;
    QString text;
    // Result and caption, in display order; an empty caption asks for the platform's own.
    QList<std::pair<ModalResult, QString>> buttons;
    ModalResult defaultButton = ModalResult::None;
    QWidget* owner = nullptr;
    bool topmost = false;
};

struct FileRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString initialPath;
    QString filter;  // Qt filter syntax: "Keys (*.key);;All files (*)"
    QString defaultSuffix;
    QWidget* owner = nullptr;
};

struct FolderRequest {
    QString title;
    QString initialFolder;
    QWidget* owner = nullptr;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual ModalResult message(const MessageRequest& request) = 0;
    // Empty optional when the operator cancels.
    virtual std::optional<QString> chooseFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const FolderRequest& request) = 0;
    // Runs a modal window and returns its result code (QDialog::Accepted / Rejected / done(n)).
    virtual int exec(QDialog& dialog) = 0;
};

// The host of the process: the widget host unless another one was installed.
DialogHost& dialogHost();
// Installs a host; nullptr restores the widget host. Returns the previous one.
std::shared_ptr<DialogHost> setDialogHost(std::shared_ptr<DialogHost> host);

}  // namespace comunits
