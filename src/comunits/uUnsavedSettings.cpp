#include "comunits/uUnsavedSettings.h"

#include <QStringList>
#include <algorithm>

#include "comunits/uMessageBoxes.h"
#include "lang/StringTable.h"

namespace comunits {
namespace {

TUnsavedSettings*& current() {
    static TUnsavedSettings* action = nullptr;
    return action;
}

QString whatToDo(const std::error_code& error) {
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large) {
        return lang::rstrUnsavedFreeSpace;
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system) {
        return lang::rstrUnsavedAllowWrite;
    }
    return lang::rstrUnsavedCheckFile;
}

}  // namespace

TUnsavedSettings::TUnsavedSettings() : FOuter(current()) {
    if (!FOuter) {
        current() = this;
    }
}

TUnsavedSettings::~TUnsavedSettings() {
    if (FOuter) {
        return;
    }
    current() = nullptr;
    if (FFailures.empty()) {
        return;
    }
    try {
        Show(FFailures);
    } catch (...) {
        // Ending an action must not fail because its report could not be shown.
    }
}

bool TUnsavedSettings::Check(const platform::IniFile& file, bool written, std::string_view section,
                             std::string_view key) {
    if (written) {
        return true;
    }
    Failure failure{QString::fromStdU16String(file.path().u16string()), file.lastWriteError(),
                    QStringLiteral("[%1] %2").arg(QString::fromUtf8(section.data(), section.size()),
                                                  QString::fromUtf8(key.data(), key.size()))};
    if (TUnsavedSettings* action = current()) {
        action->FFailures.push_back(std::move(failure));
    } else {
        Show({failure});
    }
    return false;
}

QString TUnsavedSettings::MessageText(const std::vector<Failure>& failures) {
    // One line per file and reason, each setting named once; one hint per kind of reason.
    struct Group {
        QString file;
        std::error_code error;
        QStringList settings;
    };
    std::vector<Group> groups;
    QStringList hints;
    for (const Failure& f : failures) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.file == f.file && g.error == f.error;
        });
        if (group == groups.end()) {
            group = groups.insert(groups.end(), Group{f.file, f.error, {}});
        }
        if (!group->settings.contains(f.setting)) {
            group->settings << f.setting;
        }
        const QString hint = whatToDo(f.error);
        if (!hints.contains(hint)) {
            hints << hint;
        }
    }
    QStringList lines{lang::rstrUnsavedSettings};
    for (const Group& g : groups) {
        lines << QStringLiteral("\"%1\": %2 (%3)")
                     .arg(g.file, g.settings.join(QStringLiteral(", ")),
                          QString::fromLocal8Bit(g.error.message()));
    }
    lines << hints;
    return lines.join(QLatin1Char('\n'));
}

void TUnsavedSettings::Show(const std::vector<Failure>& failures) {
    ShowMessageDlg(MessageText(failures), TMsgDlgType::mtWarning, {ModalResult::OK});
}

}  // namespace comunits
