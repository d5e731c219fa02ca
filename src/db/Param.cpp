// One named parameter.
#include "db/Param.h"

#include <utility>

namespace db {

Param::Param(QString name, ParamDirection direction, FieldType type, int size)
    : name_(std::move(name)), direction_(direction), type_(type), size_(size) {}

bool Param::isNull() const {
    return !value_.isValid() || value_.isNull();
}

QVariant Param::bindValue() const {
    const QMetaType declared = metaTypeOf(type_);
    if (isNull()) {
        return declared.isValid() ? QVariant(declared, nullptr) : QVariant();
    }
    if (declared.isValid() && value_.metaType() != declared) {
        QVariant converted = value_;
        // A value that does not convert (text into a number field) travels as it is: the
        // server reports the mismatch with its own message.
        if (converted.convert(declared)) {
            return converted;
        }
    }
    return value_;
}

}  // namespace db
