// A dialog host for tests: records every box asked for and answers from a script queued
// beforehand. An interaction nobody scripted fails the test.
#pragma once

#include <QList>
#include <deque>
#include <functional>
#include <memory>
#include <variant>

#include "comunits/DialogHost.h"

namespace kvrtest {

class ScriptedDialogHost final : public comunits::DialogHost {
public:
    using MessageAnswer = std::function<comunits::ModalResult(const comunits::MessageRequest&)>;
    using ExecAnswer = std::function<int(QDialog&)>;
    using FileAnswer = std::optional<QString>;

    // Queue the answer to the next interaction of that kind.
    void answerMessage(comunits::ModalResult result);
    void answerMessage(MessageAnswer answer);
    void answerExec(ExecAnswer answer);
    void answerFile(FileAnswer path);
    void answerFolder(FileAnswer path);

    comunits::ModalResult message(const comunits::MessageRequest& request) override;
    std::optional<QString> chooseFile(const comunits::FileRequest& request) override;
    std::optional<QString> chooseFolder(const comunits::FolderRequest& request) override;
    int exec(QDialog& dialog) override;

    const QList<comunits::MessageRequest>& messages() const { return messages_; }
    const QList<comunits::FileRequest>& fileRequests() const { return fileRequests_; }
    int execCount() const { return execCount_; }
    // Answers queued but never asked for.
    size_t pending() const;

private:
    std::deque<MessageAnswer> messageAnswers_;
    std::deque<ExecAnswer> execAnswers_;
    std::deque<FileAnswer> fileAnswers_;
    std::deque<FileAnswer> folderAnswers_;
    QList<comunits::MessageRequest> messages_;
    QList<comunits::FileRequest> fileRequests_;
    int execCount_ = 0;
};

// Installs a scripted host for the lifetime of the guard and checks at the end that every
// queued answer was used.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogHost& operator*() { return *host_; }
    ScriptedDialogHost* operator->() { return host_.get(); }

private:
    std::shared_ptr<ScriptedDialogHost> host_;
    std::shared_ptr<comunits::DialogHost> previous_;
};

}  // namespace kvrtest
