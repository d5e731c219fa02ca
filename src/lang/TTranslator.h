// The translator: lists the language files and rewrites the string table from one of them.
#pragma once

#include <QList>
#include <QString>
#include <filesystem>
#include <memory>

namespace platform {
class IniFile;
}

namespace lang {

// Windows primary language id of the built-in texts; the default wherever an id is missing.
inline constexpr int kBuiltInLanguageId = 25;

struct TLanguageInfo {
    QString FileName;  // name without folder, as found in its folder
    QString LangName;  // display name (section "TITLE", key "rstrLangName")
    int LangId = 0;    // section "TITLE", key "rstrLangId"; 0 when absent or no integer
};

class TTranslator {
public:
    TTranslator();
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    // Replaces the list by the files "<prefix>_*.ini" that have a section "TITLE": those shipped
    // with the program, then those of the settings folder, each folder in the order it lists
    // them. A file of the settings folder takes the place of a shipped one of the same name.
    void LoadLanguageList(const QString& prefix);
    // Opens the file of that id (the last listed one wins) and translates the table. With no
    // such file the no-file flag is set and every text stays as it is.
    void SelectLanguage(int id);
    void TranslateAll();
    void TranslateText(const char* id, QString& entry) const;

    const QList<TLanguageInfo>& Languages() const { return FLanguages; }
    bool NoFile() const { return FNoFile; }

private:
    bool FNoFile = false;
    std::unique_ptr<platform::IniFile> FLangFile;
    QList<TLanguageInfo> FLanguages;
    QList<std::filesystem::path> FLanguageFiles;  // the full path of each entry of FLanguages
};

// The translator of the process.
TTranslator& Translator();

}  // namespace lang
