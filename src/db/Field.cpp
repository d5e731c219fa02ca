// One field of a query.
#include "db/Field.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <utility>

#include "db/Error.h"
#include "db/Query.h"

namespace db {

Field::Field(Query* query, QString name, FieldKind kind)
    : query_(query), name_(std::move(name)), kind_(kind) {}

void Field::setDisplayLabel(const QString& label) {
    if (label != displayLabel_) {
        displayLabel_ = label;
        query_->fieldLayoutChanged(false);
    }
}

int Field::displayWidth() const {
    if (displayWidth_ > 0) {
        return displayWidth_;
    }
    return size_ > 0 ? size_ : 10;
}

void Field::setDisplayWidth(int width) {
    if (width != displayWidth_) {
        displayWidth_ = width;
        query_->fieldLayoutChanged(false);
    }
}

void Field::setVisible(bool visible) {
    if (visible != visible_) {
        visible_ = visible;
        query_->fieldLayoutChanged(true);
    }
}

void Field::setDisplayFormat(const QString& format) {
    if (format != displayFormat_) {
        displayFormat_ = format;
        query_->fieldLayoutChanged(false);
    }
}

QVariant Field::value() const {
    return index_ < 0 ? QVariant() : query_->currentValue(index_);
}

bool Field::isNull() const {
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const {
    return isNull() ? QString() : value().toString();
}

int Field::asInteger() const {
    return isNull() ? 0 : value().toInt();
}

double Field::asFloat() const {
    return isNull() ? 0.0 : value().toDouble();
}

void Field::setValue(const QVariant& value) {
    if (index_ < 0) {
        throw Error(ora::kNone, QStringLiteral("Field \"%1\" is not open").arg(name_));
    }
    query_->setFieldValue(index_, value);
}

QString Field::displayText(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) {
        return QString();
    }
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(displayFormat_.isEmpty() ? QStringLiteral("dd.MM.yyyy")
                                                                : displayFormat_);
        case QMetaType::QDateTime:
            return v.toDateTime().toString(
                displayFormat_.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : displayFormat_);
        case QMetaType::QTime:
            return v.toTime().toString(displayFormat_.isEmpty() ? QStringLiteral("HH:mm:ss")
                                                                : displayFormat_);
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            const qsizetype dot = displayFormat_.indexOf(u'.');
            if (!displayFormat_.isEmpty()) {
                const int decimals =
                    dot < 0 ? 0 : static_cast<int>(displayFormat_.size() - dot - 1);
                return QString::number(d, 'f', decimals);
            }
            return QString::number(d, 'g', 15);
        }
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray:
            return QStringLiteral("(BLOB)");
        default:
            return v.toString();
    }
}

}  // namespace db
