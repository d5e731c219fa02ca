// The store of chosen sort orders ("DudEravGFG.INI"): per name (a schema, or "kvr" for the
// data module) and running executable, one order and one design-time default per query key.
#pragma once

#include <QString>
#include <optional>

#include "platform/ini/IniFile.h"

namespace comunits {

class TSortOrderStore {
public:
    // The executable's file name is part of every section, so a program run under another
    // name starts with no saved orders.
    explicit TSortOrderStore(platform::IniFile& file,
                             QString executableName = CurrentExecutableName());

    bool IsOrderSaved(const QString& name) const;
    void WriteDefaultOrder(const QString& name, const QString& key, const QString& value);
    std::optional<QString> ReadDefaultOrder(const QString& name, const QString& key) const;
    void DeleteDefaultOrder(const QString& name, const QString& key);
    void WriteOrder(const QString& name, const QString& key, const QString& value);
    std::optional<QString> ReadOrder(const QString& name, const QString& key) const;
    void DeleteOrder(const QString& name, const QString& key);

    // "<NAME>/<executable>/OrderBy" and "<NAME>_ORDERBY".
    QString OrderSection(const QString& name) const;
    static QString SwitchSection(const QString& name);
    static QString CurrentExecutableName();

private:
    std::optional<QString> Read(const QString& name, const QString& key) const;
    void Write(const QString& name, const QString& key, const QString& value);
    void Delete(const QString& name, const QString& key);

    platform::IniFile& FFile;
    QString FExecutableName;
};

}  // namespace comunits
