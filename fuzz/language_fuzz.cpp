// Language files: the translator takes from any file exactly the texts it holds under WORDS,
// keeps the built-in ones for the rest, and a language template written from the result
// reads back the same texts (a line break, which no value can hold, as a blank).
#include <QString>
#include <vector>

#include "FuzzSupport.h"
#include "lang/LanguageTemplate.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/ini/IniFile.h"
#include "platform/system/ProgramFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = fuzz::scratchFolder() / "lang";
    std::filesystem::create_directories(folder);
    platform::setProgramFolder(folder);
    const std::filesystem::path path = folder / "ZADADAdido_fz.ini";
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    lang::restoreBuiltInTexts();

    lang::TTranslator translator;
    translator.LoadLanguageList(QStringLiteral("ZADADAdido"));
    const platform::IniFile file(path);
    fuzz::check(translator.Languages().size() == (file.sectionExists("TITLE") ? 1 : 0),
                "the language list does not follow the TITLE section");
    if (translator.Languages().isEmpty()) {
        return 0;
    }
    translator.SelectLanguage(translator.Languages().front().LangId);
    fuzz::check(!translator.NoFile(), "a listed language file was not opened");

    std::vector<std::string> translated;
    for (const lang::StringEntry& entry : lang::stringTable()) {
        const auto value = file.readValue("WORDS", entry.id);
        fuzz::check(*entry.text ==
                        (value ? QString::fromStdString(*value) : QString::fromUtf8(entry.builtIn)),
                    "a text is not the one of the language file");
        translated.push_back(fuzz::withoutLineBreaks(entry.text->toStdString()));
    }

    const std::filesystem::path written = folder / "template.ini";
    fuzz::check(lang::WriteLanguageTemplate(QString::fromStdU16String(written.u16string()),
                                            translator.Languages().front().LangName, 9),
                "the language template could not be written");
    const platform::IniFile writtenFile(written);
    std::size_t i = 0;
    for (const lang::StringEntry& entry : lang::stringTable()) {
        fuzz::check(writtenFile.readString("WORDS", entry.id, "") == translated[i++],
                    "a text of the language template read back differently");
    }
    lang::restoreBuiltInTexts();
    return 0;
}
