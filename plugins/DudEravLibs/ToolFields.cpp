// Field choice of the tools by tag, visibility and type.
#include "ToolFields.h"

namespace duderav {

using gridtools::FieldType;
using gridtools::IDataSet;

namespace {

template <typename Predicate>
std::vector<int> fieldsWhere(const IDataSet& dataSet, Predicate predicate) {
    std::vector<int> fields;
    const int count = dataSet.fieldCount();
    for (int field = 0; field < count; ++field) {
        if (predicate(field)) {
            fields.push_back(field);
        }
    }
    return fields;
}

}  // namespace

bool ToolFields::offered(const IDataSet& dataSet, int field) {
    return dataSet.fieldTag(field) != 0;
}

bool ToolFields::sortable(const IDataSet& dataSet, int field) {
    return (dataSet.fieldTag(field) & kServerColumnBits) == kServerColumnBits;
}

bool ToolFields::filterable(const IDataSet& dataSet, int field) {
    // The condition goes to the server like an order: only the server's own columns, not a
    // mark kept in the local rows or a calculated field.
    const FieldType type = dataSet.fieldType(field);
    return sortable(dataSet, field) && type != FieldType::Blob && type != FieldType::Other;
}

std::vector<int> ToolFields::searchFields(const IDataSet& dataSet) {
    return fieldsWhere(dataSet, [&](int field) { return offered(dataSet, field); });
}

std::vector<int> ToolFields::sortFields(const IDataSet& dataSet) {
    return fieldsWhere(dataSet, [&](int field) { return sortable(dataSet, field); });
}

std::vector<int> ToolFields::filterFields(const IDataSet& dataSet) {
    return fieldsWhere(dataSet, [&](int field) { return filterable(dataSet, field); });
}

std::vector<int> ToolFields::reportFields(const IDataSet& dataSet) {
    const bool anyTagged = !searchFields(dataSet).empty();
    return fieldsWhere(dataSet, [&](int field) {
        return dataSet.fieldVisible(field) && (!anyTagged || offered(dataSet, field));
    });
}

QString ToolFields::label(const IDataSet& dataSet, int field) {
    const QString label = dataSet.displayLabel(field).trimmed();
    return label.isEmpty() ? dataSet.fieldName(field) : label;
}

bool ToolFields::numeric(FieldType type) {
    return type == FieldType::Integer || type == FieldType::Float;
}

}  // namespace duderav
