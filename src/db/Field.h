// One field of a query: a result column or a calculated value, with what the grids show of
// it (label, width, visibility) and a tag for the grid tools.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

#include "db/FieldType.h"

namespace db {

class Query;
class Record;

enum class FieldKind { Data, Calculated };

// Computes a calculated field from the other values of its row.
using CalcFunction = std::function<QVariant(const Record&)>;

class Field {
public:
    Field(Query* query, QString name, FieldKind kind = FieldKind::Data);

    Query* query() const { return query_; }
    const QString& name() const { return name_; }
    // The column name as the server reported it (empty for a calculated field).
    const QString& columnName() const { return columnName_; }
    FieldKind kind() const { return kind_; }
    bool isCalculated() const { return kind_ == FieldKind::Calculated; }
    FieldType dataType() const { return type_; }
    // Declared size of a text field in characters (0: unknown).
    int size() const { return size_; }

    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString& label);
    // Width in characters the grid gives the column.
    int displayWidth() const;
    void setDisplayWidth(int width);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // A format for the text a grid shows: a QDateTime format for dates and times
    // ("dd.MM.yyyy"), "0.00"-style decimals for numbers. Empty: the default text.
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);

    const CalcFunction& calcFunction() const { return calc_; }

    // Position among the query's fields (-1 while the query does not hold it).
    int index() const { return index_; }

    // The value in the query's current row (the edit buffer while editing).
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    // Writes the current row's value; the query must be editing (Query::edit()).
    void setValue(const QVariant& value);

    // The text a grid shows for a value of this field.
    QString displayText(const QVariant& value) const;

private:
    friend class Query;

    Query* query_;
    QString name_;
    QString columnName_;
    FieldKind kind_;
    FieldType type_ = FieldType::Unknown;
    int size_ = 0;
    QString displayLabel_;
    int displayWidth_ = 0;
    bool visible_ = true;
    int tag_ = 0;
    QString displayFormat_;
    CalcFunction calc_;
    int index_ = -1;
    bool declared_ = false;  // made by the program, kept across reopening
};

}  // namespace db
