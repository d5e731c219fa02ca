#include "support/ScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <QDialog>

namespace kvrtest {

void ScriptedDialogHost::answerMessage(comunits::ModalResult result) {
    messageAnswers_.push_back([result](const comunits::MessageRequest&) { return result; });
}
void ScriptedDialogHost::answerMessage(MessageAnswer answer) {
    messageAnswers_.push_back(std::move(answer));
}
void ScriptedDialogHost::answerExec(ExecAnswer answer) {
    execAnswers_.push_back(std::move(answer));
}
void ScriptedDialogHost::answerFile(FileAnswer path) {
    fileAnswers_.push_back(std::move(path));
}
void ScriptedDialogHost::answerFolder(FileAnswer path) {
    folderAnswers_.push_back(std::move(path));
}

comunits::ModalResult ScriptedDialogHost::message(const comunits::MessageRequest& request) {
    messages_.append(request);
    if (messageAnswers_.empty()) {
        ADD_FAILURE() << "Unexpected message box \"" << request.title.toStdString()
                      << "\": " << request.text.toStdString();
        return comunits::ModalResult::Cancel;
    }
    auto answer = std::move(messageAnswers_.front());
    messageAnswers_.pop_front();
    return answer(request);
}

std::optional<QString> ScriptedDialogHost::chooseFile(const comunits::FileRequest& request) {
    fileRequests_.append(request);
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "Unexpected file dialog \"" << request.title.toStdString() << "\"";
        return std::nullopt;
    }
    const bool chosen = fileAnswers_.front().has_value();
    const QString path = fileAnswers_.front().value_or(QString());
    fileAnswers_.pop_front();
    return chosen ? std::optional<QString>(path) : std::nullopt;
}

std::optional<QString> ScriptedDialogHost::chooseFolder(const comunits::FolderRequest& request) {
    if (folderAnswers_.empty()) {
        ADD_FAILURE() << "Unexpected folder dialog \"" << request.title.toStdString() << "\"";
        return std::nullopt;
    }
    const bool chosen = folderAnswers_.front().has_value();
    const QString path = folderAnswers_.front().value_or(QString());
    folderAnswers_.pop_front();
    return chosen ? std::optional<QString>(path) : std::nullopt;
}

int ScriptedDialogHost::exec(QDialog& dialog) {
    ++execCount_;
    if (execAnswers_.empty()) {
        ADD_FAILURE() << "Unexpected modal window " << dialog.objectName().toStdString() << " \""
                      << dialog.windowTitle().toStdString() << "\"";
        return QDialog::Rejected;
    }
    auto answer = std::move(execAnswers_.front());
    execAnswers_.pop_front();
    return answer(dialog);
}

size_t ScriptedDialogHost::pending() const {
    return messageAnswers_.size() + execAnswers_.size() + fileAnswers_.size() +
           folderAnswers_.size();
}

ScriptedDialogs::ScriptedDialogs()
    : host_(std::make_shared<ScriptedDialogHost>()), previous_(comunits::setDialogHost(host_)) {}

ScriptedDialogs::~ScriptedDialogs() {
    EXPECT_EQ(host_->pending(), 0u) << "scripted answers left unused";
    comunits::setDialogHost(previous_);
}

}  // namespace kvrtest
