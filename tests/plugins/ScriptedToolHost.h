// The console's side of the library's modal interaction in tests: dialogs are answered by
// functions queued beforehand, messages and file requests are recorded, and an interaction
// nobody scripted fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "QtPrinters.h"
#include "gridtools/GridToolsApi.h"

namespace kvrtest {

class ScriptedToolHost final : public gridtools::IToolHost {
public:
    using DialogAnswer = std::function<int(QDialog&)>;

    struct Message {
        QString title;
        QString text;
        bool error = false;
    };
    struct FileRequest {
        QString title;
        QString filter;
        QString defaultSuffix;
    };

    ~ScriptedToolHost();

    void answerDialog(DialogAnswer answer) { dialogs_.push_back(std::move(answer)); }
    void answerFile(std::optional<QString> path) { files_.push_back(std::move(path)); }

    int execDialog(QDialog& dialog) override;
    void showMessage(const QString& title, const QString& text, bool error) override;
    std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                          const QString& filter,
                                          const QString& defaultSuffix) override;

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }
    // objectName and window title of every dialog run, in order.
    const std::vector<QString>& dialogNames() const { return dialogNames_; }
    const std::vector<QString>& dialogTitles() const { return dialogTitles_; }

private:
    std::deque<DialogAnswer> dialogs_;
    std::deque<std::optional<QString>> files_;
    std::vector<Message> messages_;
    std::vector<FileRequest> fileRequests_;
    std::vector<QString> dialogNames_;
    std::vector<QString> dialogTitles_;
};

// A widget of a dialog by objectName; a missing one fails the test and aborts the answer (the
// library turns the exception into an error message, which the test then also sees).
template <typename T>
T& child(const QObject& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    if (found == nullptr) {
        ADD_FAILURE() << "no widget " << name.toStdString() << " in "
                      << parent.objectName().toStdString();
        throw std::runtime_error("missing widget " + name.toStdString());
    }
    return *found;
}

}  // namespace kvrtest
