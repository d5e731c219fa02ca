// Conditions of the filter dialog and the local filter text they stand for.
//
// A condition is "FIELD op literal", "FIELD IS NULL" or "NOT (FIELD IS NULL)"; conditions are
// joined by AND or by OR. Literals follow the field's type: numbers as they are (a decimal
// comma becomes a point), booleans as 1 and 0, text in single quotes with a quote doubled,
// dates and times as ISO 8601 text ('2024-03-15', '10:30:00', '2024-03-15 10:30:00'). A field
// name that is not a plain identifier is written in brackets ([ODD NAME]).
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

namespace duderav {

enum class FilterOp {
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    IsEmpty,
    IsNotEmpty
};

struct FilterCondition {
    int field = -1;
    FilterOp op = FilterOp::Equal;
    QString value;  // as the operator typed it

    // A comparison without a value is left out rather than read as "equals empty text".
    bool complete() const;
};

struct FilterSpec {
    std::vector<FilterCondition> conditions;
    bool any = false;  // OR instead of AND
};

class FilterExpression {
public:
    struct Rendered {
        QString text;
        QString error;          // empty on success
        int badCondition = -1;  // the condition the error is about
    };

    static Rendered render(const gridtools::IDataSet& dataSet, const FilterSpec& wanted,
                           const ToolTexts& texts);
    // Reads back a text of the form render makes, over the given fields; empty optional for
    // anything else.
    static std::optional<FilterSpec> parse(const gridtools::IDataSet& dataSet, const QString& text,
                                           const std::vector<int>& fields);
    static QString quoted(const QString& text);
};

}  // namespace duderav
