#include "ScriptedToolHost.h"

#include <gtest/gtest.h>

namespace kvrtest {

ScriptedToolHost::~ScriptedToolHost() {
    EXPECT_TRUE(dialogs_.empty()) << dialogs_.size() << " dialog answers left unused";
    EXPECT_TRUE(files_.empty()) << files_.size() << " file answers left unused";
}

int ScriptedToolHost::execDialog(QDialog& dialog) {
    dialogNames_.push_back(dialog.objectName());
    dialogTitles_.push_back(dialog.windowTitle());
    if (dialogs_.empty()) {
        ADD_FAILURE() << "Unexpected dialog " << dialog.objectName().toStdString() << " \""
                      << dialog.windowTitle().toStdString() << "\"";
        return QDialog::Rejected;
    }
    auto answer = std::move(dialogs_.front());
    dialogs_.pop_front();
    return answer(dialog);
}

void ScriptedToolHost::showMessage(const QString& title, const QString& text, bool error) {
    messages_.push_back({title, text, error});
}

std::optional<QString> ScriptedToolHost::chooseSaveFile(QWidget* /*owner*/, const QString& title,
                                                        const QString& filter,
                                                        const QString& defaultSuffix) {
    fileRequests_.push_back({title, filter, defaultSuffix});
    if (files_.empty()) {
        ADD_FAILURE() << "Unexpected file dialog \"" << title.toStdString() << "\"";
        return std::nullopt;
    }
    const bool chosen = files_.front().has_value();
    const QString path = files_.front().value_or(QString());
    files_.pop_front();
    return chosen ? std::optional<QString>(path) : std::nullopt;
}

}  // namespace kvrtest
