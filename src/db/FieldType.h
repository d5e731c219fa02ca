// The data types of fields and parameters, independent of the driver.
#pragma once

#include <QMetaType>
#include <QString>

namespace db {

enum class FieldType {
    Unknown,
    String,
    Integer,   // up to 32 bits
    LargeInt,  // 64 bits
    Float,     // floating point and numeric
    Boolean,
    Date,
    Time,
    DateTime,
    Blob,  // bytes
};

// The type a driver value of that meta type is read as.
FieldType fieldTypeOf(QMetaType type);
// The meta type a value of that field type is held in (for typed nulls).
QMetaType metaTypeOf(FieldType type);
bool isNumeric(FieldType type);
QString fieldTypeName(FieldType type);

}  // namespace db
