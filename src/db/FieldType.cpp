// The data types of fields and parameters.
#include "db/FieldType.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {

FieldType fieldTypeOf(QMetaType type) {
    switch (type.id()) {
        case QMetaType::QString:
        case QMetaType::QChar:
            return FieldType::String;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return FieldType::Integer;
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return FieldType::LargeInt;
        case QMetaType::Float:
        case QMetaType::Double:
            return FieldType::Float;
        case QMetaType::Bool:
            return FieldType::Boolean;
        case QMetaType::QDate:
            return FieldType::Date;
        case QMetaType::QTime:
            return FieldType::Time;
        case QMetaType::QDateTime:
            return FieldType::DateTime;
        case QMetaType::QByteArray:
            return FieldType::Blob;
        default:
            return FieldType::Unknown;
    }
}

QMetaType metaTypeOf(FieldType type) {
    switch (type) {
        case FieldType::String:
            return QMetaType::fromType<QString>();
        case FieldType::Integer:
            return QMetaType::fromType<int>();
        case FieldType::LargeInt:
            return QMetaType::fromType<qlonglong>();
        case FieldType::Float:
            return QMetaType::fromType<double>();
        case FieldType::Boolean:
            return QMetaType::fromType<bool>();
        case FieldType::Date:
            return QMetaType::fromType<QDate>();
        case FieldType::Time:
            return QMetaType::fromType<QTime>();
        case FieldType::DateTime:
            return QMetaType::fromType<QDateTime>();
        case FieldType::Blob:
            return QMetaType::fromType<QByteArray>();
        case FieldType::Unknown:
            break;
    }
    return QMetaType();
}

bool isNumeric(FieldType type) {
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float;
}

QString fieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::Unknown:
            return QStringLiteral("unknown");
        case FieldType::String:
            return QStringLiteral("string");
        case FieldType::Integer:
            return QStringLiteral("integer");
        case FieldType::LargeInt:
            return QStringLiteral("large integer");
        case FieldType::Float:
            return QStringLiteral("float");
        case FieldType::Boolean:
            return QStringLiteral("boolean");
        case FieldType::Date:
            return QStringLiteral("date");
        case FieldType::Time:
            return QStringLiteral("time");
        case FieldType::DateTime:
            return QStringLiteral("date-time");
        case FieldType::Blob:
            return QStringLiteral("blob");
    }
    return QString();
}

}  // namespace db
