#include "comunits/uSchemeList.h"

#include "comunits/uAppError.h"
#include "comunits/uUnsavedSettings.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace comunits {

QStringList TSchemeList::Names() const {
    QStringList names;
    for (const std::string& key : FSettings.readSection(kSchemesSection)) {
        names.append(QString::fromStdString(key));
    }
    return names;
}

QString TSchemeList::GetActiveScheme() {
    for (const std::string& key : FSettings.readSection(kSchemesSection)) {
        if (FSettings.readBool(kSchemesSection, key, false)) {
            return QString::fromStdString(key);
        }
    }
    SetActiveScheme(QString::fromLatin1(kDefaultScheme));
    return QString::fromLatin1(kDefaultScheme);
}

void TSchemeList::Write(const std::string& name, bool active) {
    TUnsavedSettings::Check(FSettings, FSettings.writeBool(kSchemesSection, name, active),
                            kSchemesSection, name);
}

void TSchemeList::SetActiveScheme(const QString& name) {
    TUnsavedSettings action;
    for (const std::string& key : FSettings.readSection(kSchemesSection)) {
        Write(key, false);
    }
    Write(name.toStdString(), true);
}

void TSchemeList::AddScheme(const QString& name, bool active) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        throw TAppError(QStringLiteral("AddScheme: Scheme(sname) = ' '"));
    }
    if (trimmed.contains(QLatin1Char('=')) || trimmed.contains(QLatin1Char('\n')) ||
        trimmed.contains(QLatin1Char('\r')) || trimmed.startsWith(QLatin1Char('[')) ||
        trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'))) {
        throw TAppError(lang::Format(lang::rstrSchemeNameChars, {trimmed}));
    }
    Write(trimmed.toStdString(), active);
}

void TSchemeList::DeleteScheme(const QString& name) {
    const std::string key = name.toStdString();
    TUnsavedSettings::Check(FSettings, FSettings.deleteKey(kSchemesSection, key), kSchemesSection,
                            key);
}

}  // namespace comunits
