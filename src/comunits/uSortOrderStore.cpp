#include "comunits/uSortOrderStore.h"

#include "comunits/uUnsavedSettings.h"
#include "platform/system/ProgramFolder.h"

namespace comunits {
namespace {
const QString kDefaultSuffix = QStringLiteral("_def");
}

TSortOrderStore::TSortOrderStore(platform::IniFile& file, QString executableName)
    : FFile(file), FExecutableName(std::move(executableName)) {}

QString TSortOrderStore::CurrentExecutableName() {
    return QString::fromStdU16String(platform::executablePath().filename().u16string());
}

QString TSortOrderStore::OrderSection(const QString& name) const {
    return name.toUpper() + QLatin1Char('/') + FExecutableName + QStringLiteral("/OrderBy");
}

QString TSortOrderStore::SwitchSection(const QString& name) {
    return name.toUpper() + QStringLiteral("_ORDERBY");
}

bool TSortOrderStore::IsOrderSaved(const QString& name) const {
    return FFile.readBool(SwitchSection(name).toStdString(), "SAVE", true);
}

std::optional<QString> TSortOrderStore::Read(const QString& name, const QString& key) const {
    const auto value = FFile.readValue(OrderSection(name).toStdString(), key.toStdString());
    if (!value) {
        return std::nullopt;
    }
    return QString::fromStdString(*value);
}

void TSortOrderStore::Write(const QString& name, const QString& key, const QString& value) {
    const std::string section = OrderSection(name).toStdString();
    const std::string entry = key.toStdString();
    TUnsavedSettings::Check(FFile, FFile.writeString(section, entry, value.toStdString()), section,
                            entry);
}

void TSortOrderStore::Delete(const QString& name, const QString& key) {
    const std::string section = OrderSection(name).toStdString();
    const std::string entry = key.toStdString();
    TUnsavedSettings::Check(FFile, FFile.deleteKey(section, entry), section, entry);
}

void TSortOrderStore::WriteDefaultOrder(const QString& name, const QString& key,
                                        const QString& value) {
    Write(name, key + kDefaultSuffix, value);
}
std::optional<QString> TSortOrderStore::ReadDefaultOrder(const QString& name,
                                                         const QString& key) const {
    return Read(name, key + kDefaultSuffix);
}
void TSortOrderStore::DeleteDefaultOrder(const QString& name, const QString& key) {
    Delete(name, key + kDefaultSuffix);
}
void TSortOrderStore::WriteOrder(const QString& name, const QString& key, const QString& value) {
    Write(name, key, value);
}
std::optional<QString> TSortOrderStore::ReadOrder(const QString& name, const QString& key) const {
    return Read(name, key);
}
void TSortOrderStore::DeleteOrder(const QString& name, const QString& key) {
    Delete(name, key);
}

}  // namespace comunits
