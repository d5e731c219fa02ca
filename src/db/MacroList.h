// The macros of a query, found by name without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "db/Macro.h"

namespace db {

class MacroList {
public:
    // Adds a macro or, when one of that name exists, returns it unchanged.
    Macro& add(const QString& name, const QString& value = {}, bool active = true);
    Macro* find(const QString& name);
    const Macro* find(const QString& name) const;
    // Throws db::Error naming the owner when there is no such macro.
    Macro& byName(const QString& name, const QString& owner = {});

    // Makes the list hold the macros of these names, in this order; macros already known keep
    // their value, flag and kind, new ones start empty and active.
    void sync(const QStringList& names);

    int count() const { return static_cast<int>(macros_.size()); }
    bool isEmpty() const { return macros_.empty(); }
    Macro& at(int i) { return macros_.at(static_cast<size_t>(i)); }
    const Macro& at(int i) const { return macros_.at(static_cast<size_t>(i)); }
    auto begin() { return macros_.begin(); }
    auto end() { return macros_.end(); }
    auto begin() const { return macros_.begin(); }
    auto end() const { return macros_.end(); }

private:
    std::vector<Macro> macros_;
};

}  // namespace db
