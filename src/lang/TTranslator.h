// The translator: lists the language files and rewrites the string table from one of them.
#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace platform {
class IniFile;
}

namespace lang {

// Windows primary language id of the built-in texts; the default wherever an id is missing.
inline constexpr int kBuiltInLanguageId = 25;

struct TLanguageInfo {
    QString FileName;  // name without folder, as found in the program folder
    QString LangName;  // display name (section "TITLE", key "rstrLangName")
    int LangId = 0;    // section "TITLE", key "rstrLangId"; 0 when absent or no integer
};

class TTranslator {
public:
    TTranslator();
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    // Replaces the list by the files "<prefix>_*.ini" of the program folder that have a
    // section "TITLE", in the order the folder lists them.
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
};

// The translator of the process.
TTranslator& Translator();

}  // namespace lang
