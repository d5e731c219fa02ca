// The parameters of a data component, found by name without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "db/Param.h"

namespace db {

class ParamList {
public:
    // Adds a parameter or, when one of that name exists, returns it unchanged.
    Param& add(const QString& name, ParamDirection direction = ParamDirection::In,
               FieldType type = FieldType::Unknown, int size = 0);
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Throws db::Error naming the owner when there is no such parameter.
    Param& byName(const QString& name, const QString& owner = {});
    const Param& byName(const QString& name, const QString& owner = {}) const;

    // Keeps the parameters of these names (adding missing ones as inputs, in this order) and
    // drops the others; values of kept parameters survive.
    void sync(const QStringList& names);
    void clear() { params_.clear(); }

    int count() const { return static_cast<int>(params_.size()); }
    bool isEmpty() const { return params_.empty(); }
    Param& at(int i) { return params_.at(static_cast<size_t>(i)); }
    const Param& at(int i) const { return params_.at(static_cast<size_t>(i)); }
    auto begin() { return params_.begin(); }
    auto end() { return params_.end(); }
    auto begin() const { return params_.begin(); }
    auto end() const { return params_.end(); }

private:
    std::vector<Param> params_;
};

}  // namespace db
