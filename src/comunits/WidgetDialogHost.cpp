#include "comunits/WidgetDialogHost.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace comunits {
namespace {

QMessageBox::Icon iconOf(MsgKind kind) {
    switch (kind) {
        case MsgKind::Warning:
            return QMessageBox::Warning;
        case MsgKind::Error:
            return QMessageBox::Critical;
        case MsgKind::Confirmation:
            return QMessageBox::Question;
        case MsgKind::Information:
            return QMessageBox::Information;
        case MsgKind::Custom:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(ModalResult result) {
    switch (result) {
        case ModalResult::OK:
        case ModalResult::Yes:
        case ModalResult::YesToAll:
        case ModalResult::All:
            return QMessageBox::AcceptRole;
        case ModalResult::No:
        case ModalResult::NoToAll:
            return QMessageBox::NoRole;
        case ModalResult::Cancel:
        case ModalResult::Abort:
            return QMessageBox::RejectRole;
        default:
            break;
    }
    return QMessageBox::ActionRole;
}

QMessageBox::StandardButton standardButtonOf(ModalResult result) {
    switch (result) {
        case ModalResult::OK:
            return QMessageBox::Ok;
        case ModalResult::Cancel:
            return QMessageBox::Cancel;
        case ModalResult::Abort:
            return QMessageBox::Abort;
        case ModalResult::Retry:
            return QMessageBox::Retry;
        case ModalResult::Ignore:
            return QMessageBox::Ignore;
        case ModalResult::Yes:
            return QMessageBox::Yes;
        case ModalResult::No:
            return QMessageBox::No;
        case ModalResult::YesToAll:
            return QMessageBox::YesToAll;
        case ModalResult::NoToAll:
            return QMessageBox::NoToAll;
        default:
            break;
    }
    return QMessageBox::NoButton;
}

QWidget* ownerOr(QWidget* owner) {
    return owner ? owner : QApplication::activeWindow();
}

}  // namespace

ModalResult WidgetDialogHost::message(const MessageRequest& request) {
    QMessageBox box(iconOf(request.kind), request.title, request.text, QMessageBox::NoButton,
                    ownerOr(request.owner));
    if (request.topmost) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    QList<std::pair<QAbstractButton*, ModalResult>> made;
    for (const auto& [result, caption] : request.buttons) {
        // No caption: the platform's own button of that kind.
        const auto standard = standardButtonOf(result);
        QPushButton* button = caption.isEmpty() && standard != QMessageBox::NoButton
                                  ? box.addButton(standard)
                                  : box.addButton(caption, roleOf(result));
        made.append({button, result});
        if (result == request.defaultButton) {
            box.setDefaultButton(button);
        }
        if (result == ModalResult::Cancel || request.buttons.size() == 1) {
            box.setEscapeButton(button);
        }
    }
    box.exec();
    for (const auto& [button, result] : made) {
        if (box.clickedButton() == button) {
            return result;
        }
    }
    return ModalResult::Cancel;
}

std::optional<QString> WidgetDialogHost::chooseFile(const FileRequest& request) {
    QFileDialog dialog(ownerOr(request.owner), request.title, request.initialPath, request.filter);
    dialog.setAcceptMode(request.mode == FileRequest::Mode::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mode == FileRequest::Mode::Save ? QFileDialog::AnyFile
                                                               : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetDialogHost::chooseFolder(const FolderRequest& request) {
    const QString folder = QFileDialog::getExistingDirectory(ownerOr(request.owner), request.title,
                                                             request.initialFolder);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

int WidgetDialogHost::exec(QDialog& dialog) {
    return dialog.exec();
}

}  // namespace comunits
