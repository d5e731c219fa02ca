// The parameters of a data component.
#include "db/ParamList.h"

#include "db/Error.h"

namespace db {

Param& ParamList::add(const QString& name, ParamDirection direction, FieldType type, int size) {
    if (Param* existing = find(name)) {
        return *existing;
    }
    params_.emplace_back(name, direction, type, size);
    return params_.back();
}

Param* ParamList::find(const QString& name) {
    for (Param& p : params_) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) {
            return &p;
        }
    }
    return nullptr;
}

const Param* ParamList::find(const QString& name) const {
    return const_cast<ParamList*>(this)->find(name);
}

Param& ParamList::byName(const QString& name, const QString& owner) {
    if (Param* p = find(name)) {
        return *p;
    }
    const QString where = owner.isEmpty() ? QString() : QStringLiteral(" of %1").arg(owner);
    throw Error(ora::kNone, QStringLiteral("Parameter \"%1\"%2 not found").arg(name, where));
}

const Param& ParamList::byName(const QString& name, const QString& owner) const {
    return const_cast<ParamList*>(this)->byName(name, owner);
}

void ParamList::sync(const QStringList& names) {
    std::vector<Param> kept;
    kept.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        bool seen = false;
        for (const Param& k : kept) {
            seen = seen || k.name().compare(name, Qt::CaseInsensitive) == 0;
        }
        if (seen) {
            continue;
        }
        if (Param* old = find(name)) {
            kept.push_back(*old);
        } else {
            kept.emplace_back(name);
        }
    }
    params_ = std::move(kept);
}

}  // namespace db
