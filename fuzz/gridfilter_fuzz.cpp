// The grid tools' filter: conditions of any typed values are either refused with a message or
// rendered into a text that the library reads back into the same conditions and that the
// console's filter language accepts over the same fields; any text the library reads renders
// and reads back the same way.
#include <QStringList>
#include <array>

#include "FilterExpression.h"
#include "FuzzSupport.h"
#include "db/Error.h"
#include "db/FilterExpression.h"

namespace {

using gridtools::FieldType;

struct Column {
    const char* name;
    FieldType type;
    db::FieldType consoleType;
};

constexpr std::array<Column, 8> kColumns = {{
    {"CLIENT_NAME", FieldType::Text, db::FieldType::String},
    {"CLIENT_ID", FieldType::Integer, db::FieldType::Integer},
    {"BALANCE", FieldType::Float, db::FieldType::Float},
    {"IS_WEB", FieldType::Boolean, db::FieldType::Boolean},
    {"OPENED", FieldType::Date, db::FieldType::Date},
    {"AT_TIME", FieldType::Time, db::FieldType::Time},
    {"CHANGED", FieldType::DateTime, db::FieldType::DateTime},
    {"ODD NAME", FieldType::Memo, db::FieldType::String},
}};

// Only the field descriptions matter to the filter text.
class Fields final : public gridtools::IDataSet {
public:
    QString name() const override { return QStringLiteral("oqFuzz"); }
    gridtools::IToolHost& host() override { fuzz::fail("the filter text asked for the host"); }
    int fieldCount() const override { return static_cast<int>(kColumns.size()); }
    QString fieldName(int field) const override {
        return QLatin1String(kColumns.at(static_cast<std::size_t>(field)).name);
    }
    QString displayLabel(int field) const override { return fieldName(field); }
    int fieldTag(int) const override { return gridtools::kTagDataField; }
    bool fieldVisible(int) const override { return true; }
    FieldType fieldType(int field) const override {
        return kColumns.at(static_cast<std::size_t>(field)).type;
    }
    int displayWidth(int) const override { return 10; }
    int rowCount() const override { return 0; }
    QVariant value(int, int) const override { return {}; }
    QString displayText(int, int) const override { return {}; }
    int currentRow() const override { return -1; }
    void setCurrentRow(int) override {}
    bool canSort() const override { return false; }
    QString order() const override { return {}; }
    QString setOrder(const QString&) override { return {}; }
    QString filter() const override { return {}; }
    QString setFilter(const QString&) override { return {}; }
    bool hasField(const QString&) const override { return false; }
    bool marked(int, const QString&) const override { return false; }
    void setMarked(int, const QString&, bool) override {}
    void disableControls() override {}
    void enableControls() override {}
};

const std::vector<int> kAllFields = {0, 1, 2, 3, 4, 5, 6, 7};

// A rendered text must read back into conditions that render the same, and pass the
// console's check of a filter over these fields.
void checkRendered(const Fields& fields, const QString& rendered) {
    const auto reread = duderav::FilterExpression::parse(fields, rendered, kAllFields);
    fuzz::check(reread.has_value(), "the library did not read back a text it rendered");
    const auto again = duderav::FilterExpression::render(fields, *reread, duderav::ToolTexts(9));
    fuzz::check(again.error.isEmpty() && again.text == rendered,
                "conditions read back from a rendered text render differently");
    try {
        db::FilterExpression console = db::FilterExpression::parse(rendered);
        console.bind(
            [](const QString& name) {
                for (std::size_t i = 0; i < kColumns.size(); ++i) {
                    if (name.compare(QLatin1String(kColumns[i].name), Qt::CaseInsensitive) == 0) {
                        return static_cast<int>(i);
                    }
                }
                return -1;
            },
            [](int index) { return kColumns.at(static_cast<std::size_t>(index)).consoleType; });
    } catch (const db::Error& e) {
        fuzz::fail("the console refused a filter the dialog accepted: " + std::string(e.what()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Fields fields;
    const duderav::ToolTexts texts(9);
    const QString input = QString::fromUtf8(fuzz::bytesOf(data, size));

    // The input as a filter text the dialog finds in force.
    if (const auto read = duderav::FilterExpression::parse(fields, input, kAllFields)) {
        const auto rendered = duderav::FilterExpression::render(fields, *read, texts);
        if (rendered.error.isEmpty()) {
            checkRendered(fields, rendered.text);
        }
    }

    // The input as conditions typed into the dialog: a first line "or" joins them by OR;
    // each further line is a field, an operator and the typed value.
    const QStringList lines = input.split(u'\n');
    duderav::FilterSpec wanted;
    wanted.any = lines.front().startsWith(QLatin1String("or"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.size() < 2) {
            continue;
        }
        wanted.conditions.push_back({static_cast<int>(line[0].unicode() % kColumns.size()),
                                     static_cast<duderav::FilterOp>(line[1].unicode() % 8),
                                     line.mid(2)});
    }
    const auto rendered = duderav::FilterExpression::render(fields, wanted, texts);
    if (!rendered.error.isEmpty()) {
        fuzz::check(rendered.badCondition >= 0 &&
                        rendered.badCondition < static_cast<int>(wanted.conditions.size()),
                    "a refused filter names no condition");
        return 0;
    }
    checkRendered(fields, rendered.text);
    return 0;
}
