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

}  // namespace
