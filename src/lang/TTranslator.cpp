#include "lang/TTranslator.h"

#include <filesystem>
#include <system_error>

#include "lang/StringTable.h"
#include "platform/ini/IniFile.h"
#include "platform/system/ProgramFolder.h"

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
    FLanguageFiles.clear();
    for (const std::filesystem::path& folder : platform::languageFolders()) {
        const qsizetype earlier = FLanguages.size();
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
            const TLanguageInfo info{
                name, QString::fromStdString(file.readString(kTitle, "rstrLangName", "")),
                file.readInteger(kTitle, "rstrLangId", 0)};
            qsizetype at = 0;
            while (at < earlier &&
                   FLanguages[at].FileName.compare(name, Qt::CaseInsensitive) != 0) {
                ++at;
            }
            if (at < earlier) {
                FLanguages[at] = info;
                FLanguageFiles[at] = it->path();
            } else {
                FLanguages.append(info);
                FLanguageFiles.append(it->path());
            }
        }
    }
}

void TTranslator::SelectLanguage(int id) {
    std::filesystem::path path;
    for (qsizetype i = 0; i < FLanguages.size(); ++i) {
        if (FLanguages[i].LangId == id) {
            path = FLanguageFiles[i];
        }
    }
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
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
