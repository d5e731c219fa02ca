#include "lang/TTranslator.h"

#include <filesystem>
#include <system_error>

#include "ini/IniFile.h"
#include "lang/StringTable.h"
#include "system/ProgramFolder.h"

namespace lang {
namespace {

constexpr const char* kTitle = "TITLE";
constexpr const char* kWords = "WORDS";

// "<prefix>_*.ini", compared without regard to case as the Windows file search does.
bool matchesMask(const QString& name, const QString& prefix) {
    const QString head = prefix + QLatin1Char('_');
    return name.size() >= head.size() + 4 && name.startsWith(head, Qt::CaseInsensitive) &&
           name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive);
}

}  // namespace

TTranslator::TTranslator() = default;
TTranslator::~TTranslator() = default;

void TTranslator::LoadLanguageList(const QString& prefix) {
    FLanguages.clear();
    const std::filesystem::path& folder = platform::programFolder();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const QString name = QString::fromStdU16String(it->path().filename().u16string());
        if (!matchesMask(name, prefix) || it->is_directory(ec)) {
            continue;
        }
        const platform::IniFile file(it->path());
        if (!file.sectionExists(kTitle)) {
            continue;
        }
        FLanguages.append({name,
                           QString::fromStdString(file.readString(kTitle, "rstrLangName", "")),
                           file.readInteger(kTitle, "rstrLangId", 0)});
    }
}

void TTranslator::SelectLanguage(int id) {
    QString candidate;
    for (const TLanguageInfo& info : FLanguages) {
        if (info.LangId == id) {
            candidate = info.FileName;
        }
    }
    const std::filesystem::path path =
        platform::programFolder() / std::filesystem::path(candidate.toStdU16String());
    std::error_code ec;
    if (!candidate.isEmpty() && std::filesystem::is_regular_file(path, ec)) {
        FNoFile = false;
        FLangFile = std::make_unique<platform::IniFile>(path);
    } else {
        FNoFile = true;
    }
    TranslateAll();
}

void TTranslator::TranslateAll() {
    for (const StringEntry& entry : stringTable()) {
        TranslateText(entry.id, *entry.text);
    }
}

void TTranslator::TranslateText(const char* id, QString& entry) const {
    if (!FLangFile || FNoFile) {
        return;
    }
    if (const auto value = FLangFile->readValue(kWords, id)) {
        entry = QString::fromStdString(*value);
    }
}

TTranslator& Translator() {
    static TTranslator instance;
    return instance;
}

}  // namespace lang
