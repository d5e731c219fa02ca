// The local filter language: what matches, what is refused, and how nulls behave.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <utility>
#include <vector>

#include "QtPrinters.h"
#include "db/Error.h"
#include "db/FilterExpression.h"
#include "db/LocalRows.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

using db::FieldType;
using db::FilterExpression;

namespace {

// A row layout like the client and request lists.
const QStringList kFields = {"CLIENT_WHO", "CLIENT_LNR", "UDALENA", "RCHECK", "TYPE_CHANGE",
                             "NAME",       "CODE",       "DATE_OF", "MARK"};
// Runs parallel to kFields: the type at index i belongs to the name at index i, and Row::cells
// must keep the same order. A new column has to be added in all three places.
const std::vector<FieldType> kTypes = {FieldType::Float,  FieldType::Float,    FieldType::Integer,
                                       FieldType::Float,  FieldType::Integer,  FieldType::String,
                                       FieldType::String, FieldType::DateTime, FieldType::String};

// Parses and then binds, which must happen in that order before matches is called. Names are put
// in upper case because kFields holds them so, which makes the lookup ignore case. An unknown name
// gives index -1, and the binding turns that into an error.
FilterExpression compile(const QString& text) {
    FilterExpression e = FilterExpression::parse(text);
    e.bind([](const QString& name) { return static_cast<int>(kFields.indexOf(name.toUpper())); },
           [](int i) { return kTypes[static_cast<size_t>(i)]; });
    return e;
}

struct Row {
    QVariant who, lnr, udalena, rcheck, type, name, code, date, mark;
    // The order must be that of kFields, since a bound filter finds its cells by index.
    std::vector<QVariant> cells() const {
        return {who, lnr, udalena, rcheck, type, name, code, date, mark};
    }
    // The same row as fetched: each column in the storage of its type (a null in a column
    // of the field's type).
    db::LocalRows stored() const {
        const auto values = cells();
        std::vector<QMetaType> types;
        for (size_t c = 0; c < values.size(); ++c) {
            // An invalid QVariant carries no type, so its column takes the storage type of the
            // field. Other values keep their own type, so a test can store a value whose type is
            // not the field's usual one.
            types.push_back(values[c].isValid() ? values[c].metaType() : db::metaTypeOf(kTypes[c]));
        }
        db::LocalRows rows;
        // The steps have a fixed order: the types first, then one value for each column, then
        // finish before the row is read.
        rows.start(types);
        for (size_t c = 0; c < values.size(); ++c) {
            rows.append(static_cast<int>(c), values[c]);
        }
        rows.finish();
        return rows;
    }
};

// An invalid QVariant, which Row::stored recognises by isValid and turns into a null of the
// field's type.
const QVariant kNull = QVariant();

// Builds a row from the columns the cases vary most and fixes the others: UDALENA and TYPE_CHANGE
// are 0, NAME is "x", CODE is the text "5", DATE_OF is 10 May 2024 at 14:30 and MARK is "-". Many
// expected results rely on these values, so changing one means going through the cases again.
Row row(QVariant who, QVariant lnr, QVariant rcheck = 0.0) {
    return Row{who,
               lnr,
               0,
               rcheck,
               0,
               QStringLiteral("x"),
               QStringLiteral("5"),
               QDateTime(QDate(2024, 5, 10), QTime(14, 30)),
               QStringLiteral("-")};
}

// One filter, one row and the answer, which has to be the same for each way of evaluating the
// filter.
struct MatchCase {
    const char* filter;
    Row row;
    bool expected;
};

class FilterMatchTest : public ::testing::TestWithParam<MatchCase> {};

// Evaluates each case three ways: over plain values, over a stored row with typed columns, and in
// the pass over whole columns. They must agree, or a row could match when tested alone and yet be
// missing from the rows shown.
TEST_P(FilterMatchTest, Matches) {
    const MatchCase& c = GetParam();
    const FilterExpression e = compile(QString::fromUtf8(c.filter));
    // Kept in a local because RowCells is given a pointer to the vector's data, which must still
    // exist while matches reads it.
    const auto cells = c.row.cells();
    EXPECT_EQ(e.matches(db::RowCells(cells.data())), c.expected) << c.filter << " (values)";
    db::LocalRows stored = c.row.stored();
    EXPECT_EQ(e.matches(stored.row(0)), c.expected) << c.filter << " (typed columns)";
    // The whole-column pass the rows shown come from.
    stored.setFiltered(true, e);
    stored.applyFilter();
    EXPECT_EQ(stored.shownCount() == 1, c.expected) << c.filter << " (column by column)";
}

// Like the two helpers after it, changes one column of the standard row, leaving CLIENT_WHO at 1
// and CLIENT_LNR at 0.
Row withMark(const char* mark) {
    Row r = row(1.0, 0.0);
    r.mark = QString::fromUtf8(mark);
    return r;
}

Row withType(int type) {
    Row r = row(1.0, 0.0);
    r.type = type;
    return r;
}

Row withName(const char* name) {
    Row r = row(1.0, 0.0);
    r.name = QString::fromUtf8(name);
    return r;
}

// A comparison with null is neither true nor false, and NOT leaves it so, which is why "NOT
// CLIENT_WHO = 1" refuses a null while an OR can still match through its other side. For
// precedence, take CLIENT_WHO 2 and CLIENT_LNR 0: "2 OR 1 AND CLIENT_LNR = 1" matches through its
// first part, but with the OR in brackets the AND fails. A date without a time means midnight, so
// 14:30 on 10 May is later than '2024-05-10'.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterMatchTest,
    ::testing::Values(
        // The filters the windows build.
        MatchCase{"CLIENT_WHO = 1 AND CLIENT_LNR = 0", row(1.0, 0.0), true},
        MatchCase{"CLIENT_WHO = 1 AND CLIENT_LNR = 0", row(1.0, 1.0), false},
        MatchCase{"CLIENT_WHO = 1 AND CLIENT_LNR = 0", row(2.0, 0.0), false},
        MatchCase{"RCHECK = '+'", withMark("+"), false},  // RCHECK here is a number
        MatchCase{"MARK = '+'", withMark("+"), true}, MatchCase{"MARK = '-'", withMark("+"), false},
        MatchCase{"(TYPE_CHANGE = 0 OR TYPE_CHANGE = 1)", withType(1), true},
        MatchCase{"(TYPE_CHANGE = 0 OR TYPE_CHANGE = 1)", withType(2), false},
        MatchCase{"1=0", row(1.0, 0.0), false}, MatchCase{"1 = 1", row(1.0, 0.0), true},
        MatchCase{"udalena = 0", row(1.0, 0.0), true},  // names ignore case
        MatchCase{"(CLIENT_WHO = 1) AND (RCHECK=1)", row(1.0, 0.0, 1.0), true},
        MatchCase{"(CLIENT_WHO = 1) AND (RCHECK=1)", row(1.0, 0.0, 0.0), false},
        MatchCase{"TYPE_CHANGE = 0 AND CLIENT_WHO = 1 AND UDALENA = 0 AND MARK = '-'",
                  row(1.0, 0.0), true},
        // A client without a type matches neither type condition, nor their negation.
        MatchCase{"CLIENT_WHO = 1", row(kNull, 0.0), false},
        MatchCase{"CLIENT_WHO <> 1", row(kNull, 0.0), false},
        MatchCase{"NOT CLIENT_WHO = 1", row(kNull, 0.0), false},
        MatchCase{"NOT CLIENT_WHO = 1", row(2.0, 0.0), true},
        MatchCase{"CLIENT_WHO IS NULL", row(kNull, 0.0), true},
        MatchCase{"CLIENT_WHO IS NOT NULL", row(kNull, 0.0), false},
        MatchCase{"CLIENT_WHO = 1 OR CLIENT_LNR = 0", row(kNull, 0.0), true},
        MatchCase{"CLIENT_WHO = NULL", row(kNull, 0.0), false},
        // Precedence: AND before OR, NOT binds to the next condition.
        MatchCase{"CLIENT_WHO = 2 OR CLIENT_WHO = 1 AND CLIENT_LNR = 1", row(2.0, 0.0), true},
        MatchCase{"(CLIENT_WHO = 2 OR CLIENT_WHO = 1) AND CLIENT_LNR = 1", row(2.0, 0.0), false},
        MatchCase{"NOT CLIENT_WHO = 2 AND CLIENT_LNR = 0", row(1.0, 0.0), true},
        // Operators, signs, literal on the left.
        MatchCase{"CLIENT_WHO >= 1 and client_who <= 1 and CLIENT_WHO != 2", row(1.0, 0.0), true},
        MatchCase{"CLIENT_WHO > -1.5", row(1.0, 0.0), true},
        MatchCase{"2 > CLIENT_WHO", row(1.0, 0.0), true},
        MatchCase{"[CLIENT_WHO] < 1", row(1.0, 0.0), false},
        // Strings: doubled quotes, Cyrillic, case-sensitive.
        MatchCase{"NAME = 'O''Brien'", withName("O'Brien"), true},
        MatchCase{"NAME = 'Фирма'", withName("Фирма"), true},
        MatchCase{"NAME = 'фирма'", withName("Фирма"), false},
        MatchCase{"NAME < 'b'", withName("a"), true},
        // A text field against a number compares the number it holds; dates take literals.
        MatchCase{"CODE = 5", row(1.0, 0.0), true}, MatchCase{"NAME = 5", row(1.0, 0.0), false},
        MatchCase{"DATE_OF > '2024-05-10'", row(1.0, 0.0), true},
        MatchCase{"DATE_OF <= '10.05.2024 14:30:00'", row(1.0, 0.0), true},
        MatchCase{"DATE_OF < '10.05.2024'", row(1.0, 0.0), false},
        MatchCase{"", row(1.0, 0.0), true}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

QString repeated(const char* piece, int times) {
    return QString::fromUtf8(piece).repeated(times);
}

// Brackets and NOT nest as deep as the limit and no deeper; long chains are not nesting.
TEST(FilterDepth, NestingIsLimitedAndChainsAreNot) {
    // Taken from the class, so the cases at the limit and one past it follow when the limit is
    // changed.
    const int limit = FilterExpression::kMaxDepth;
    const Row r = row(1.0, 0.0);
    const auto cells = r.cells();
    const db::RowCells one(cells.data());
    // Brackets and NOT draw on the same allowance, so "NOT (" uses two levels and fits limit / 2
    // times. Accepted filters must also match the row, which needs an even number of NOTs: both
    // limit and limit / 2 have to be even, so the limit must be a multiple of 4. The chains of
    // 300000 conditions would exhaust the stack if parsing or matching recursed once for each
    // link.
    const struct {
        QString filter;
        bool accepted;
    } cases[] = {
        {repeated("(", limit) + "CLIENT_WHO = 1" + repeated(")", limit), true},
        {repeated("(", limit + 1) + "CLIENT_WHO = 1" + repeated(")", limit + 1), false},
        {repeated("(", 2800) + "CLIENT_WHO = 1" + repeated(")", 2800), false},
        {repeated("NOT ", limit) + "CLIENT_WHO = 1", true},
        {repeated("NOT ", limit + 1) + "CLIENT_WHO = 2", false},
        {repeated("NOT (", limit / 2) + "CLIENT_WHO = 1" + repeated(")", limit / 2), true},
        {repeated("NOT (", 100000) + "CLIENT_WHO = 1", false},
        {repeated("CLIENT_WHO = 2 OR ", 300000) + "CLIENT_WHO = 1", true},
        {repeated("CLIENT_WHO = 1 AND ", 300000) + "CLIENT_WHO = 1", true},
    };
    for (const auto& c : cases) {
        // Some filters run to millions of characters, so the trace shows just the beginning.
        SCOPED_TRACE(c.filter.left(40).toStdString());
        if (c.accepted) {
            // Matches as well as compiles, so that evaluating a filter at the full depth or length
            // is covered too.
            EXPECT_TRUE(compile(c.filter).matches(one));
            continue;
        }
        try {
            // Parsed without binding: the depth has to be refused while reading the text. The
            // 100000 unclosed "NOT (" must therefore fail for their depth and not for the missing
            // brackets.
            FilterExpression::parse(c.filter);
            ADD_FAILURE() << "accepted";
        } catch (const db::Error& e) {
            // Compares the message up to the first % left after the limit is filled in, because
            // what follows is a placeholder this call does not supply. If none is left, indexOf
            // gives -1 and left(-1) returns the whole text.
            const QString refusal = lang::Format(lang::rstrFilterTooDeep, {QString::number(limit)});
            EXPECT_TRUE(e.message().contains(refusal.left(refusal.indexOf(u'%'))))
                << e.message().left(200).toStdString();
        }
    }
}

// The canonical text: brackets only where precedence needs them, and it reads back as itself.
TEST(FilterRendering, IsCanonicalAndParsesBackTheSame) {
    // AND binds tighter than OR, so "(d = 4 and e = 5)" loses its brackets under OR, while an OR
    // inside an AND keeps them. Numbers pass through double: .25e1 becomes 2.5, and
    // 123456789012345678 becomes 123456789012345680, since doubles of that size are 16 apart. A
    // name keeps its square brackets where it could not be read back without them, as with a
    // space, a leading digit or a keyword such as Null.
    const struct {
        const char* filter;
        const char* rendered;
    } cases[] = {
        {"", ""},
        {"a=1 and (b=2 or c=3)", "a = 1 AND (b = 2 OR c = 3)"},
        {"(a=1 or b=2) or c=3 OR (d = 4 and e = 5)", "a = 1 OR b = 2 OR c = 3 OR d = 4 AND e = 5"},
        {"((((x>=1))))", "x >= 1"},
        {"not (a=1 and b=2)", "NOT (a = 1 AND b = 2)"},
        {"NOT NOT a != -1.50", "NOT NOT a <> -1.5"},
        {"5 > x and x < .25e1", "5 > x AND x < 2.5"},
        {"x = 1e300 or x = 0.1 or x = -0", "x = 1e+300 OR x = 0.1 OR x = 0"},
        {"x = 123456789012345678", "x = 123456789012345680"},
        {"[odd name] = 'O''Brien' AND [ Null ] is not null",
         "[odd name] = 'O''Brien' AND [Null] IS NOT NULL"},
        {"[1st] = 'Фирма' or [and]<>null or [] is null or [a[b] = ''",
         "[1st] = 'Фирма' OR [and] <> NULL OR [] IS NULL OR [a[b] = ''"},
        {"NULL IS NULL OR 'x' = 'x'", "NULL IS NULL OR 'x' = 'x'"},
        {"Имя_1$# = 'a\nb'", "Имя_1$# = 'a\nb'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Parsed without binding, so the cases may use names like a and x that are not in kFields.
        const QString rendered = FilterExpression::parse(QString::fromUtf8(c.filter)).rendered();
        EXPECT_EQ(rendered, QString::fromUtf8(c.rendered));
        // Rendering the rendered text must change nothing, so the canonical form is stable however
        // often it is read back and written again.
        EXPECT_EQ(FilterExpression::parse(rendered).rendered(), rendered);
    }
}

struct BadCase {
    const char* filter;
    const char* mentions;  // part of the message
};

// Takes its cases from the list below; each is a filter that must be refused either in parsing or
// in binding.
class FilterRefusedTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(FilterRefusedTest, IsAnErrorWithAClearMessage) {
    const BadCase& c = GetParam();
    try {
        // Uses compile and not just parse, because an unknown field is found only when the names
        // are bound.
        compile(QString::fromUtf8(c.filter));
        // Reached only if nothing was thrown, and it names the filter that was wrongly accepted.
        FAIL() << "accepted: " << c.filter;
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mentions)))
            << e.message().toStdString();
        // The message must also quote the filter in full, since a position means little to a
        // reader who cannot see the text it counts in.
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.filter))) << e.message().toStdString();
    }
}

// Positions count from 1. In "CLIENT_WHO 1" the name takes 1 to 10 and the space 11, so the
// comparison is missed at 12. In "CLIENT_WHO = 1 OR OR CLIENT_LNR = 0" the first OR is at 16 and
// the unexpected second one at 19. An unknown field is quoted as it was typed, so "nope" stays in
// lower case although the lookup uses upper case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterRefusedTest,
    ::testing::Values(
        BadCase{"CLIENT_WHO =", "missing at the end"}, BadCase{"= 1", "position 1"},
        BadCase{"(CLIENT_WHO = 1", "not closed"}, BadCase{"NAME = 'x", "not closed"},
        BadCase{"CLIENT_WHO 1", "comparison expected at position 12"},
        BadCase{"CLIENT_WHO = 1 AND", "missing at the end"},
        BadCase{"CLIENT_WHO == 1", "position 13"},
        BadCase{"CLIENT_WHO = 1 OR OR CLIENT_LNR = 0", "position 19"},
        BadCase{"CLIENT_WHO IS 5", "NULL expected"}, BadCase{"[CLIENT_WHO = 1", "not closed"},
        BadCase{"CLIENT_WHO = 1)", "unexpected \")\""},
        BadCase{"CLIENT_WHO ! 1", "unexpected \"!\""}, BadCase{"CLIENT_WHO = 1abc", "no number"},
        BadCase{"CLIENT_WHO = - 'x'", "a number expected"},
        BadCase{"CLIENT_WHO", "missing at the end"}, BadCase{"NOPE = 1", "unknown field \"NOPE\""},
        BadCase{"CLIENT_WHO = 1 AND nope IS NULL", "unknown field \"nope\""}),
    [](const auto& p) { return "case" + std::to_string(p.index); });

}  // namespace
