// The macros of a query.
#include "db/MacroList.h"

#include "db/Error.h"

namespace db {

// Looks macros up by a linear search that ignores case; add(), byName() and sync() build on it.
// The macros sit in a vector by value, so a reference or pointer handed out earlier may stop being
// valid once add() grows the vector or sync() replaces it.
Macro& MacroList::add(const QString& name, const QString& value, bool active) {
    if (Macro* existing = find(name)) {
        return *existing;
    }
    macros_.emplace_back(name, value, active);
    return macros_.back();
}

Macro* MacroList::find(const QString& name) {
    for (Macro& m : macros_) {
        if (m.name().compare(name, Qt::CaseInsensitive) == 0) {
            return &m;
        }
    }
    return nullptr;
}

const Macro* MacroList::find(const QString& name) const {
    return const_cast<MacroList*>(this)->find(name);
}

Macro& MacroList::byName(const QString& name, const QString& owner) {
    if (Macro* m = find(name)) {
        return *m;
    }
    const QString where = owner.isEmpty() ? QString() : QStringLiteral(" of %1").arg(owner);
    throw Error(ora::kNone, QStringLiteral("Macro \"%1\"%2 not found").arg(name, where));
}

void MacroList::sync(const QStringList& names) {
    std::vector<Macro> next;
    next.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        if (const Macro* old = find(name)) {
            // Copied rather than moved, because a name listed twice finds the same old macro
            // again.
            next.push_back(*old);
        } else {
            next.emplace_back(name);
        }
    }
    macros_ = std::move(next);
}

}  // namespace db
