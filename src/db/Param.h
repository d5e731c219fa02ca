// One named parameter of a query, stored procedure or package call.
#pragma once

#include <QString>
#include <QVariant>

#include "db/FieldType.h"

namespace db {

enum class ParamDirection { In, Out, InOut };

class Param {
public:
    Param() = default;
    Param(QString name, ParamDirection direction = ParamDirection::In,
          FieldType type = FieldType::Unknown, int size = 0);

    const QString& name() const { return name_; }
    ParamDirection direction() const { return direction_; }
    void setDirection(ParamDirection direction) { direction_ = direction; }
    FieldType dataType() const { return type_; }
    void setDataType(FieldType type) { type_ = type; }
    // Declared size of a text (characters); the Oracle driver needs it for out buffers.
    int size() const { return size_; }
    void setSize(int size) { size_ = size; }

    const QVariant& value() const { return value_; }
    void setValue(const QVariant& value) { value_ = value; }
    void clear() { value_ = QVariant(); }
    bool isNull() const;
    bool isInput() const { return direction_ != ParamDirection::Out; }
    bool isOutput() const { return direction_ != ParamDirection::In; }

    // The value as the driver should bind it: typed to the declared type when it is set, a
    // null of the declared type otherwise.
    QVariant bindValue() const;

private:
    QString name_;
    ParamDirection direction_ = ParamDirection::In;
    FieldType type_ = FieldType::Unknown;
    int size_ = 0;
    QVariant value_;
};

}  // namespace db
