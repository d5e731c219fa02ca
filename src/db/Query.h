// A query of the console: SQL text with "&macro" substitution and ":name" parameters; all
// rows are fetched into local rows, which the program browses, edits, filters and
// re-reads row by row. Local changes never reach the server.
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "db/DataComponent.h"
#include "db/Field.h"
#include "db/FilterExpression.h"
#include "db/LocalRows.h"
#include "db/MacroList.h"
#include "db/ParamList.h"
#include "db/Record.h"
#include "db/RowFetch.h"
#include "db/SqlScanner.h"

class QSqlQuery;
class QSqlRecord;

namespace db {
class Dialect;
}

namespace db {

class Session;
struct Bind;

class Query : public DataComponent {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit };
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    using Handler = std::function<void(Query&)>;

    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    Kind componentKind() const override { return Kind::Query; }

    // --- SQL text, macros, parameters --------------------------------------------------
    const QString& sql() const { return sql_; }
    // The macros and parameters named in the text are added (empty), those no longer named
    // dropped; known ones keep their values. The query must be closed.
    void setSql(const QString& sql);
    // The text the server gets: macros expanded and checked, the SQL filter applied.
    QString expandedSql();

    MacroList& macros() { return macros_; }
    const MacroList& macros() const { return macros_; }
    Macro* findMacro(const QString& name) { return macros_.find(name); }
    // Throw db::Error when the text names no such macro.
    Macro& macroByName(const QString& name);
    void setMacro(const QString& name, const QString& value);

    ParamList& params() { return params_; }
    const ParamList& params() const { return params_; }
    Param& paramByName(const QString& name);
    void setParam(const QString& name, const QVariant& value);

    // A condition the server applies on top of the text (the grid tools' SQL filter).
    const QString& filterSql() const { return filterSql_; }
    void setFilterSql(const QString& condition) { filterSql_ = condition; }

    // Re-reading one row: the key fields ("A;B"), and optionally the text that reads the
    // row. A text starting with WHERE is applied to the query's own text; its parameters
    // take the current row's values of the fields of their names.
    const QString& keyFields() const { return keyFields_; }
    void setKeyFields(const QString& fields) { keyFields_ = fields; }
    const QString& refreshSql() const { return refreshSql_; }
    void setRefreshSql(const QString& sql) { refreshSql_ = sql; }

    // --- opening ------------------------------------------------------------------------
    void open();
    void close();
    // Reads all rows again (local changes are lost); the current row number stays where
    // it can. No open or close event.
    void refresh();
    bool isActive() const { return active_; }
    State state() const { return state_; }
    // Runs a statement that returns no rows; output parameters are read back.
    int execute();
    // Opens on rows the program filled instead of the server's: one field per column, of
    // the type given; declared and calculated fields as on any open.
    using Column = ResultColumn;
    void openRows(const std::vector<Column>& columns, LocalRows rows);
    // Lets the server check the text without running it.
    void prepare();
    void unprepare() { prepared_ = false; }
    bool isPrepared() const { return prepared_; }
    bool isProcedureBlock();

    // --- fields -------------------------------------------------------------------------
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) { return *fields_.at(static_cast<size_t>(index)); }
    const Field& field(int index) const { return *fields_.at(static_cast<size_t>(index)); }
    Field* findField(const QString& name);
    const Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name);
    int fieldIndex(const QString& name) const;
    QStringList fieldNames() const;
    // A field the program describes before the query opens (label, width, visibility). It
    // stays across reopening; opening fails when the result has no such column.
    Field& declareField(const QString& name);
    Field& addCalculatedField(const QString& name, FieldType type, CalcFunction calc);

    // --- rows: those passing the local filter -------------------------------------------
    int recordCount() const { return rows_.shownCount(); }
    bool isEmpty() const { return rows_.shownCount() == 0; }
    // All local rows, filtered or not.
    int totalRecordCount() const { return rows_.rowCount(); }
    // A value of a local row counted among all of them (0 .. totalRecordCount() - 1),
    // whether it passes the filter or not.
    QVariant storedValue(int storageRow, int fieldIndex) const;
    QVariant value(int row, int fieldIndex) const;
    QVariant value(const QString& fieldName) const;  // of the current row
    Record record(int row) const;

    // --- the current row ----------------------------------------------------------------
    int currentRow() const { return rows_.current(); }  // -1: none
    int recNo() const { return rows_.current() + 1; }   // 1-based; 0: none
    void setRecNo(int recNo);
    void setCurrentRow(int row);
    void first();
    void prior();
    void next();
    void last();
    bool bof() const { return rows_.bof(); }
    bool eof() const { return rows_.eof(); }
    // Moves to the first row (of those shown) whose fields hold the values.
    bool locate(const QStringList& fieldNames, const QVariantList& values,
                LocateOptions options = {});
    bool locate(const QString& fieldNames, const QVariant& value, LocateOptions options = {});

    // --- local changes ------------------------------------------------------------------
    void edit();
    void post();
    void cancel();
    void setFieldValue(int fieldIndex, const QVariant& value);
    // Changes one field of every row shown, in the local rows only, as an edit and post of
    // each row would, but in one pass: the rows are filtered again once and a grid resets
    // once. The current row stays on its row while that is still shown, else goes first.
    // The change is a function of the old value alone; it may be asked once for many rows
    // of the same value.
    void changeShownRows(int fieldIndex, const std::function<QVariant(const QVariant&)>& change);
    // Removes the current row from the local rows; false when the before-delete handler
    // aborted (db::Abort).
    bool deleteRecord();
    // Reads the current row again from the server by its key; a row the server no longer
    // returns leaves the local rows.
    void refreshRecord();

    // --- the local filter ---------------------------------------------------------------
    const QString& filter() const { return rows_.filterText(); }
    // Throws db::Error for a malformed expression (or, while filtering, an unknown field);
    // the filter then stays as it was.
    void setFilter(const QString& expression);
    bool filtered() const { return rows_.filtered(); }
    void setFiltered(bool on);

    // --- bound controls -----------------------------------------------------------------
    // While disabled (a counter) no row or position change is signalled; the first enable
    // that brings the counter to zero signals one reset.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    // --- events -------------------------------------------------------------------------
    void setAfterOpen(Handler handler) { afterOpen_ = std::move(handler); }
    const Handler& afterOpen() const { return afterOpen_; }
    void setAfterClose(Handler handler) { afterClose_ = std::move(handler); }
    const Handler& afterClose() const { return afterClose_; }
    // May throw db::Abort to keep the row.
    void setBeforeDelete(Handler handler) { beforeDelete_ = std::move(handler); }
    const Handler& beforeDelete() const { return beforeDelete_; }

signals:
    // A model over the rows resets between these two.
    void aboutToReset();
    void resetDone();
    void rowChanged(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    // Labels or widths changed (visibility changes reset).
    void headerChanged();

protected:
    void sessionClosing(bool destroying) override;

private:
    friend class Field;
    friend class Record;
    class ResetGuard;

    struct Statement {
        QString text;
        QStringList names;
    };

    SqlScanner scanner() const;
    QString expandedSql(const Session& session);
    Statement statement(Session& session, const QString& text) const;
    std::vector<Bind> bindsFor(const QStringList& names, bool fromCurrentRow) const;
    void load(bool keepPosition);
    // Puts filled rows in force under one reset: fields, calculated values, filter, position.
    void install(const std::vector<Column>& columns, LocalRows&& rows, int keep);
    void setupFields(const std::vector<Column>& columns);
    FilterExpression boundFilter(const QString& text) const;
    // Puts another filter in force over the local rows: one reset, the first row current.
    void refilter(FilterExpression bound, const std::function<void(FilterExpression)>& change);
    void computeCalculated(int storageRow);
    // The current row leaves the rows shown (or the local rows); the grids hear of it, or
    // reset once when their controls are disabled.
    void removeCurrentFromView(bool fromStorage);
    // Posts a pending edit; true when the posted row no longer passes the filter.
    bool postLeftView();
    void requireActive(const char* operation) const;
    void requireCurrent(const char* operation) const;
    QVariant currentValue(int fieldIndex) const;
    void fieldLayoutChanged(bool columns);
    void signalCurrent();
    void clearRows();

    QString sql_;
    MacroList macros_;
    ParamList params_;
    QString filterSql_;
    QString keyFields_;
    QString refreshSql_;

    std::vector<std::unique_ptr<Field>> fields_;
    int dataColumns_ = 0;
    LocalRows rows_;  // one column per field

    bool active_ = false;
    bool prepared_ = false;
    State state_ = State::Inactive;

    int disabled_ = 0;
    bool pendingReset_ = false;
    int resetDepth_ = 0;  // a reset inside a reset (closing while reloading) signals once

    Handler afterOpen_;
    Handler afterClose_;
    Handler beforeDelete_;
};

}  // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::Query::LocateOptions)
