// Local rows without a server: filling column by column, the filter, edits and removals,
// and a query opened on such rows behind the grid model, checked by Qt's model tester.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QStringList>
#include <functional>

#include "QtPrinters.h"
#include "db/LocalRows.h"
#include "db/Query.h"
#include "db/QueryModel.h"

namespace {

// Rows (id, mark) with ids 1..count and every mark 0.
db::LocalRows marks(int count) {
    db::LocalRows rows;
    rows.start(2);
    rows.reserve(count);
    for (int id = 1; id <= count; ++id) {
        rows.append(0, id);
        rows.append(1, 0);
    }
    rows.finish();
    return rows;
}

db::FilterExpression bound(const QString& text) {
    auto e = db::FilterExpression::parse(text);
    e.bind([](const QString& name) { return name == "ID"  ? 0
                                            : name == "M" ? 1
                                                          : -1; },
           [](int) { return db::FieldType::Integer; });
    return e;
}

QString shownIds(const db::LocalRows& rows) {
    QStringList ids;
    for (int r = 0; r < rows.shownCount(); ++r) {
        ids << rows.value(r, 0).toString();
    }
    return ids.join(' ');
}

TEST(LocalRows, FillColumnByColumnFilterEditAndRemove) {
    db::LocalRows rows;
    rows.start(3);
    for (int id = 1; id <= 4; ++id) {
        rows.append(0, id);
        rows.append(1, id % 2);
    }
    rows.finish();
    EXPECT_EQ(rows.rowCount(), 4);
    EXPECT_TRUE(rows.cell(3, 2).isNull()) << "a column left empty holds nulls";
    EXPECT_EQ(rows.current(), 0);

    rows.setFilter("M = 1", bound("M = 1"));
    rows.setFiltered(true, bound("M = 1"));
    rows.applyFilter();
    EXPECT_EQ(shownIds(rows), "1 3");
    EXPECT_EQ(rows.shownRowOf(2), 1);
    EXPECT_EQ(rows.shownRowOf(1), -1);

    // The edit is seen in the current row only, and reaches the storage when posted.
    rows.setCurrent(1);
    rows.beginEdit();
    rows.setEditValue(1, 0);
    EXPECT_EQ(rows.value(1, 1).toInt(), 0);
    EXPECT_EQ(rows.cell(2, 1).toInt(), 1);
    const int storage = rows.postEdit();
    EXPECT_EQ(storage, 2);
    EXPECT_FALSE(rows.editing());
    EXPECT_FALSE(rows.passes(storage));

    rows.removeShownRow(1, false);
    EXPECT_EQ(shownIds(rows), "1");
    EXPECT_EQ(rows.rowCount(), 4) << "hidden, not removed";
    rows.removeShownRow(0, true);
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.current(), -1);
    EXPECT_TRUE(rows.eof());
    rows.setFiltered(false, db::FilterExpression());
    rows.applyFilter();
    EXPECT_EQ(shownIds(rows), "2 3 4") << "storage rows after the removed one moved up";
}

// A query on local rows behind a model, as a grid has it.
class LocalModel : public ::testing::Test {
public:
    void open() {
        query.openRows({db::Query::Column{"ID", db::FieldType::Integer, 0, {}},
                        db::Query::Column{"M", db::FieldType::Integer, 0, {}}},
                       marks(5));
    }
    void SetUp() override {
        query.setObjectName("oqLocal");
        query.setFilter("M = 0");
        query.setFiltered(true);
        open();
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++removed; });
    }
    void mark(int row) {
        query.setCurrentRow(row);
        query.edit();
        query.fieldByName("M").setValue(1);
        query.post();
    }
    QString modelIds() const {
        QStringList ids;
        for (int r = 0; r < model.rowCount(); ++r) {
            ids << model.data(model.index(r, 0)).toString();
        }
        return ids.join(' ');
    }

    db::Query query;
    db::QueryModel model{&query};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    int resets = 0;
    int removed = 0;
};

TEST_F(LocalModel, RowsLeavingTheFilterUnderDisabledControlsResetTheModelOnce) {
    struct Case {
        const char* name;
        std::function<void(LocalModel&)> change;
        const char* shown;
    };
    const Case cases[] = {
        {"posted edit", [](LocalModel& t) { t.mark(1); }, "1 3 4 5"},
        {"edit posted by moving on",
         [](LocalModel& t) {
             t.query.setCurrentRow(0);
             t.query.edit();
             t.query.fieldByName("M").setValue(1);
             t.query.next();
         },
         "2 3 4 5"},
        {"every shown row changed",
         [](LocalModel& t) {
             t.query.changeShownRows(1, [](const QVariant& v) { return v.toInt() == 0 ? 1 : 0; });
         },
         ""},
        {"another filter", [](LocalModel& t) { t.query.setFilter("M = 0 AND ID > 3"); }, "4 5"},
        {"local deletion",
         [](LocalModel& t) {
             t.query.setCurrentRow(4);
             t.query.deleteRecord();
         },
         "1 2 3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query.setFilter("M = 0");
        open();
        resets = removed = 0;
        query.disableControls();
        c.change(*this);
        EXPECT_EQ(resets, 0) << "nothing while disabled";
        query.enableControls();
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(removed, 0);
        EXPECT_EQ(modelIds(), c.shown);
    }
}

TEST_F(LocalModel, ARowLeavingUnderEnabledControlsIsRemovedFromTheModel) {
    mark(1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(modelIds(), "1 3 4 5");
    EXPECT_EQ(query.value("ID").toInt(), 3) << "the next row takes its place";

    // A grid that moves its current row while it hears of the removal: the row that left
    // is the one removed, not the one the grid moved to.
    auto moves = QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
                                  [this] { query.setCurrentRow(0); });
    query.setCurrentRow(2);  // id 4
    query.deleteRecord();
    QObject::disconnect(moves);
    EXPECT_EQ(modelIds(), "1 3 5");
    EXPECT_EQ(query.totalRecordCount(), 4);

    query.setFiltered(false);
    EXPECT_EQ(modelIds(), "1 2 3 5");
    query.close();
    EXPECT_EQ(model.rowCount(), 0);
}

// --- the typed columns ----------------------------------------------------------------

// Rows of one typed column, filled through QVariants as the generic fetch fills them.
db::LocalRows typedColumn(QMetaType type, const QVariantList& values) {
    db::LocalRows rows;
    rows.start({type});
    for (const QVariant& v : values) {
        rows.append(0, v);
    }
    rows.finish();
    return rows;
}

QVariantList column(const db::LocalRows& rows) {
    QVariantList values;
    for (int r = 0; r < rows.rowCount(); ++r) {
        values << rows.cell(r, 0);
    }
    return values;
}

TEST(TypedColumns, NullsAndValuesSurviveEditsRemovalsAndChanges) {
    const QMetaType integer = QMetaType::fromType<int>();
    const QVariant null(integer);
    db::LocalRows rows = typedColumn(integer, {1, null, 0, 1, null});
    EXPECT_EQ(column(rows), (QVariantList{1, null, 0, 1, null}));
    EXPECT_EQ(rows.cell(1, 0).metaType(), integer) << "a null keeps the column's type";

    // The null masks move with the rows, and a row appended after a removed null is not null.
    rows.removeRow(1);
    rows.setCell(3, 0, 7);
    rows.setCell(0, 0, null);
    EXPECT_EQ(column(rows), (QVariantList{null, 0, 1, 7}));

    // Every shown row changed by the value it had: nulls and numbers alike.
    rows.changeShownCells(0, [&](const QVariant& v) {
        return v.isNull() ? QVariant(5) : QVariant(v.toInt() == 0 ? 1 : 0);
    });
    EXPECT_EQ(column(rows), (QVariantList{5, 1, 0, 0}));

    // A value of another type turns the column into generic cells, keeping the others.
    rows.changeShownCells(0, [](const QVariant& v) {
        return v.toInt() == 1 ? QVariant(QStringLiteral("one")) : QVariant(v.toInt() + 1);
    });
    EXPECT_EQ(column(rows), (QVariantList{6, QStringLiteral("one"), 1, 1}));
    rows.setCell(0, 0, 2.5);
    EXPECT_EQ(rows.cell(0, 0), QVariant(2.5));
}

// Texts in an arena, compared in UTF-16 order as QString compares them, whatever the
// characters: code point order differs from it past U+FFFF against U+E000 to U+FFFF.
TEST(TypedColumns, TextsCompareAsQStringDoes) {
    const QStringList texts = {"",
                               "a",
                               "ab",
                               "b",
                               "Яблоко",
                               "яблоко",
                               "Ё",
                               QString(QChar(0xE000)),
                               QString(QChar(0xFFFD)),
                               QString::fromUcs4(U"𝄞"),
                               QString::fromUcs4(U"x😀"),
                               QStringLiteral("x") + QChar(0xFF01)};
    QVariantList values;
    for (const QString& t : texts) {
        values << t;
    }
    const db::LocalRows rows = typedColumn(QMetaType::fromType<QString>(), values);
    for (int r = 0; r < texts.size(); ++r) {
        EXPECT_EQ(rows.cell(r, 0).toString(), texts[r]);
        for (const QString& other : texts) {
            const int want = QString::compare(texts[r], other);
            const int got = rows.column(0).compareText(r, db::TextKey(other));
            EXPECT_EQ(got < 0, want < 0) << texts[r].toStdString() << " / " << other.toStdString();
            EXPECT_EQ(got == 0, want == 0)
                << texts[r].toStdString() << " / " << other.toStdString();
        }
    }
}

TEST(TypedColumns, RecurringTextsAreKeptOnce) {
    const QMetaType text = QMetaType::fromType<QString>();
    QVariantList few;
    QVariantList many;
    for (int i = 0; i < 3000; ++i) {
        few << QStringLiteral("Частное лицо %1").arg(i % 3);
        many << QStringLiteral("Клиент %1").arg(i);
    }
    const db::LocalRows shared = typedColumn(text, few);
    const db::LocalRows names = typedColumn(text, many);
    const auto& sharedColumn = static_cast<const db::TextColumn&>(shared.column(0));
    const auto& nameColumn = static_cast<const db::TextColumn&>(names.column(0));
    EXPECT_LT(sharedColumn.arenaBytes(), 100) << "three texts, each once";
    EXPECT_GT(nameColumn.arenaBytes(), 3000 * 10) << "every name its own";
    EXPECT_EQ(column(shared), few);
    EXPECT_EQ(column(names), many);
}

TEST(TypedColumns, Utf8IsCheckedAsTheServerChecksIt) {
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"plain ascii, longer than eight", true},
        {"\xd0\x96\xd1\x91", true},   // Жё
        {"\xef\xbf\xbd", true},       // U+FFFD
        {"\xf0\x9d\x84\x9e", true},   // U+1D11E
        {"caf\xe9", false},           // Latin-1
        {"\xc0\xaf", false},          // overlong
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xe2\x82", false},          // cut short
        {"eight ok\x80", false},      // a lone continuation after a word
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db::isValidUtf8(QByteArrayView(c.bytes)), c.valid) << c.bytes;
    }
}

}  // namespace
