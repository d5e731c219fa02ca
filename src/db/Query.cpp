// A query with local rows.
#include "db/Query.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "db/Abort.h"
#include "db/Error.h"
#include "db/Session.h"

namespace db {

// Brackets a change of the rows for a model: resets are paired even when the change
// throws, and while the controls are disabled only a pending flag is set.
class Query::ResetGuard {
public:
    // Whether this guard signals is settled once, on entry, and kept in emitting_. The destructor
    // goes by that, so aboutToReset is matched by resetDone even if disabled_ changes in between.
    // A guard made inside another stays silent, as the outer one already covers it.
    explicit ResetGuard(Query& q) : q_(q), emitting_(q.disabled_ == 0 && q.resetDepth_ == 0) {
        ++q_.resetDepth_;
        if (emitting_) {
            emit q_.aboutToReset();
        } else if (q_.disabled_ > 0) {
            q_.pendingReset_ = true;
        }
    }
    ~ResetGuard() {
        // The depth drops before the signals go out, so a slot that changes the rows again opens a
        // guard of its own that signals. The position is reported last, when a model has its new
        // rows.
        --q_.resetDepth_;
        if (emitting_) {
            emit q_.resetDone();
            emit q_.currentChanged(q_.currentRow());
        }
    }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    Query& q_;
    bool emitting_;
};

namespace {

// Commas and semicolons both separate, and blank parts are dropped: "A, B;;C" gives A, B and C. A
// text of separators alone gives an empty list, which callers must handle.
QStringList splitFieldList(const QString& list) {
    QString normalized = list;
    normalized.replace(u',', u';');
    QStringList names;
    for (const QString& part : normalized.split(u';', Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty()) {
            names.append(part.trimmed());
        }
    }
    return names;
}

bool startsWithWhere(const QString& text) {
    const QStringView rest = SqlScanner::skipLeadingNoise(text);
    // The character after the word is looked at so that a name merely beginning with it is not
    // taken for the keyword: "where(ID = 1)" passes, "WHEREABOUTS" does not. The size tests come
    // first because rest[5] must exist.
    return rest.size() >= 5 && rest.left(5).compare(u"WHERE", Qt::CaseInsensitive) == 0 &&
           (rest.size() == 5 || rest[5].isSpace() || rest[5] == u'(');
}

// The tests run from the most special to the plainest: nulls, partial text, numbers, dates, then
// whole text. The first that applies decides.
bool cellMatches(const QVariant& cell, const QVariant& wanted, Query::LocateOptions options) {
    const bool cellNull = !cell.isValid() || cell.isNull();
    const bool wantedNull = !wanted.isValid() || wanted.isNull();
    // A null matches only another null, under PartialKey too. Without this, an empty search text
    // would be a prefix of a null cell and match it.
    if (cellNull || wantedNull) {
        return cellNull && wantedNull;
    }
    const Qt::CaseSensitivity cs =
        options.testFlag(Query::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A partial key compares as text whatever the type of the cell, so 12 finds a numeric 123.
    if (options.testFlag(Query::PartialKey)) {
        return cell.toString().startsWith(wanted.toString(), cs);
    }
    bool okCell = false;
    bool okWanted = false;
    const double a = cell.toDouble(&okCell);
    const double b = wanted.toDouble(&okWanted);
    // Only the type of the cell decides on a numeric comparison. A numeric 7 matches the text
    // "7.0", while a text cell "007" does not match 7, because texts such as codes must keep their
    // leading zeros.
    const bool numericCell = cell.typeId() != QMetaType::QString;
    if (okCell && okWanted && numericCell) {
        return a == b;
    }
    // Both sides become date-times first, so a plain date equals the same day at midnight.
    if (cell.typeId() == QMetaType::QDateTime || cell.typeId() == QMetaType::QDate) {
        return cell.toDateTime() == wanted.toDateTime();
    }
    return cell.toString().compare(wanted.toString(), cs) == 0;
}

}  // namespace

Query::Query(QObject* parent) : DataComponent(parent) {}

Query::~Query() = default;

// --- SQL text, macros, parameters --------------------------------------------------------

SqlScanner Query::scanner() const {
    const Session* s = session();
    // With no session there is no dialect to ask, yet setSql must still find the macros and
    // parameters, so a scanner is made directly.
    return s ? s->dialect().scanner() : SqlScanner(true);
}

void Query::setSql(const QString& sql) {
    // An open query is closed here, which runs the after-close handler while the old text is still
    // in place.
    if (active_) {
        close();
    }
    sql_ = sql;
    prepared_ = false;
    const SqlScanner scan = scanner();
    // Both lists are matched to the unexpanded text, so a parameter that appears only inside the
    // value of a macro gets no entry here.
    macros_.sync(scan.macroNames(sql_));
    params_.sync(scan.parameterNames(sql_));
}

Macro& Query::macroByName(const QString& name) {
    return macros_.byName(name, describe());
}

void Query::setMacro(const QString& name, const QString& value) {
    macroByName(name).setValue(value);
}

Param& Query::paramByName(const QString& name) {
    return params_.byName(name, describe());
}

void Query::setParam(const QString& name, const QVariant& value) {
    paramByName(name).setValue(value);
}

QString Query::expandedSql() {
    Session* s = session();
    if (!s) {
        throw Error(ora::kNotConnected,
                    QStringLiteral("%1 has no database session").arg(describe()));
    }
    return expandedSql(*s);
}

QString Query::expandedSql(const Session& session) {
    const Dialect& dialect = session.dialect();
    // Every check runs before any text is built, so a value that is refused throws and nothing is
    // sent. Inactive macros are passed over.
    for (const Macro& m : macros_) {
        if (!m.isActive()) {
            continue;
        }
        const QString what =
            QStringLiteral("value of macro \"%1\" of %2").arg(m.name(), describe());
        switch (m.kind()) {
            case MacroKind::Identifier:
                dialect.checkIdentifier(m.value().trimmed(), what);
                break;
            case MacroKind::OrderList:
                // An empty order list is allowed and skips the check.
                if (!m.value().trimmed().isEmpty()) {
                    dialect.checkOrderList(m.value(), what);
                }
                break;
            case MacroKind::Text:
                break;
        }
    }
    // A name without a macro in the list expands to nothing.
    QString text = dialect.scanner().expandMacros(sql_, [this](const QString& name) {
        const Macro* m = macros_.find(name);
        return m ? m->expansion().trimmed() : QString();
    });
    // With the text "SELECT * FROM t" and the filter "ID > 5" the result is "SELECT * FROM (", the
    // text, ") kvr_filtered WHERE (ID > 5)". The line break before the closing bracket matters:
    // without it a "--" comment at the end of the text would swallow the bracket.
    if (!filterSql_.trimmed().isEmpty()) {
        text =
            QStringLiteral("SELECT * FROM (\n%1\n) kvr_filtered WHERE (%2)").arg(text, filterSql_);
    }
    return text;
}

Query::Statement Query::statement(Session& session, const QString& text) const {
    // The names come in the order of their places in the text. bindsFor makes one bind per name in
    // that order, and execute reads outputs back by the same positions.
    const SqlScanner::Bound bound = session.dialect().scanner().bindParameters(text);
    return Statement{bound.text, bound.names};
}

std::vector<Bind> Query::bindsFor(const QStringList& names, bool fromCurrentRow) const {
    std::vector<Bind> binds;
    binds.reserve(static_cast<size_t>(names.size()));
    // Every name gives exactly one bind, even when neither a field nor a parameter has it. Leaving
    // one out would shift all later values to the wrong place.
    for (const QString& name : names) {
        if (fromCurrentRow) {
            // Refresh texts name the fields of the row; OLD_ names the value before editing.
            QString fieldName = name;
            // The prefix is cut only if no field bears the whole name. OLD_ID reads the field ID,
            // unless the result itself has a column OLD_ID.
            if (fieldName.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) &&
                fieldIndex(fieldName) < 0) {
                fieldName = fieldName.mid(4);
            }
            const int index = fieldIndex(fieldName);
            if (index >= 0) {
                binds.push_back(Bind{value(rows_.current(), index), QSql::In});
                continue;
            }
        }
        // In a refresh text this is the fallback for names that are no field, so the query's own
        // parameters still get their values there.
        const Param* p = params_.find(name);
        Bind bind;
        if (p) {
            bind.value = p->bindValue();
            bind.type = p->direction() == ParamDirection::In    ? QSql::In
                        : p->direction() == ParamDirection::Out ? QSql::Out
                                                                : QSql::InOut;
        }
        binds.push_back(bind);
    }
    return binds;
}

// --- opening -----------------------------------------------------------------------------

void Query::open() {
    // Opening an open query does nothing, and the after-open handler does not run again. Use
    // refresh to read the rows anew.
    if (active_) {
        return;
    }
    load(false);
    if (afterOpen_) {
        afterOpen_(*this);
    }
}

void Query::refresh() {
    // On a closed query this is a full open, with its handler. On an open one the rows are
    // replaced without any handler, and an edit in progress is dropped, not posted.
    if (!active_) {
        open();
        return;
    }
    load(true);
}

void Query::load(bool keepPosition) {
    Session& s = connectedSession();
    // The binds are asked for through a callback because the parameter names are known only once
    // the text has been scanned.
    const FetchRequest request{expandedSql(s),
                               [this](const QStringList& names) { return bindsFor(names, false); },
                               describe()};
    // The rows arrive apart from the ones shown: a failure leaves those as they were.
    FetchedRows fetched = s.dialect().rowFetch().fetch(s, request);
    // The current position is read as an argument, before install clears the rows it belongs to.
    install(fetched.columns, std::move(fetched.rows), keepPosition ? rows_.current() : -1);
}

void Query::openRows(const std::vector<Column>& columns, LocalRows rows) {
    // A query that is already open runs its after-close handler first, then the after-open handler
    // below. No session is needed on this path.
    if (active_) {
        close();
    }
    install(columns, std::move(rows), -1);
    if (afterOpen_) {
        afterOpen_(*this);
    }
}

void Query::install(const std::vector<Column>& columns, LocalRows&& rows, int keep) {
    // The order inside matters: fields first, since the filter looks names up in them; then the
    // extra columns; then the calculated values, which the filter may read; then the filter; and
    // last the position, which counts shown rows.
    ResetGuard guard(*this);
    clearRows();
    try {
        setupFields(columns);
        // The filter is bound anew on each load because it holds field positions, and the new
        // result may order its columns differently. A field that is gone throws here.
        FilterExpression bound =
            rows_.filtered() ? boundFilter(rows_.filterText()) : FilterExpression();
        // The rows arrive with the result's columns only. With 5 of those and 2 calculated fields,
        // 2 columns are added, giving one per field.
        rows.addColumns(fieldCount() - rows.columnCount());
        // The filter text and its on/off state are carried over from the old rows_ before the move
        // below replaces that object. Without this, each refresh would lose the filter.
        rows.setFilter(rows_.filterText(), FilterExpression());
        rows.setFiltered(rows_.filtered(), std::move(bound));
        rows_ = std::move(rows);
        // All stored rows are computed, not just shown ones, since the filter has not been applied
        // yet. Without calculated fields the loop ends at once.
        for (int r = 0; dataColumns_ < fieldCount() && r < rows_.rowCount(); ++r) {
            computeCalculated(r);
        }
    } catch (...) {
        // Half-installed rows must not stay visible, so a failure leaves the query closed, even if
        // it was open before a refresh. The after-close handler is not run.
        clearRows();
        active_ = false;
        state_ = State::Inactive;
        throw;
    }
    active_ = true;
    state_ = State::Browse;
    rows_.applyFilter();
    // A keep of -1 lands on row 0, and a keep of 7 with 5 rows shown lands on row 4. The empty
    // case is split off because std::clamp needs an upper bound not below the lower one.
    rows_.setCurrent(isEmpty() ? -1 : std::clamp(keep, 0, recordCount() - 1));
    rows_.setBof(rows_.current() <= 0);
}

void Query::setupFields(const std::vector<Column>& columns) {
    QStringList names;
    for (const Column& c : columns) {
        names.append(c.name);
    }
    QStringList missing;
    // This check comes before fields_ is touched, so the field list stays whole when a declared
    // column is missing. Calculated fields are left out of it, as no result column stands behind
    // them.
    for (const auto& f : fields_) {
        if (f->declared_ && f->kind_ == FieldKind::Data &&
            !names.contains(f->name_, Qt::CaseInsensitive)) {
            missing.append(f->name_);
        }
    }
    if (!missing.isEmpty()) {
        throw Error(ora::kInvalidIdentifier,
                    QStringLiteral("%1: field(s) %2 not found in the result")
                        .arg(describe(), missing.join(QStringLiteral(", "))));
    }
    std::vector<std::unique_ptr<Field>> old = std::move(fields_);
    fields_.clear();
    // Hands over the old object of a declared field and leaves an empty slot, which later calls
    // skip. One object is therefore never given to two columns of the same name.
    auto take = [&old](const QString& name, FieldKind kind) -> std::unique_ptr<Field> {
        for (auto& f : old) {
            if (f && f->declared_ && f->kind_ == kind &&
                f->name_.compare(name, Qt::CaseInsensitive) == 0) {
                return std::move(f);
            }
        }
        return nullptr;
    };
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& column = columns[i];
        // Declared fields keep their object across reopening, so references to them and their
        // settings stay good. Undeclared ones are made anew, and references to those end here.
        std::unique_ptr<Field> f = take(column.name, FieldKind::Data);
        if (!f) {
            f = std::make_unique<Field>(this, column.name);
        }
        f->columnName_ = column.sourceName.isEmpty() ? column.name : column.sourceName;
        f->type_ = column.type;
        f->size_ = column.size;
        f->index_ = static_cast<int>(i);
        fields_.push_back(std::move(f));
    }
    dataColumns_ = static_cast<int>(columns.size());
    // Calculated fields always follow the data fields, so an index of dataColumns_ or more means
    // calculated. With 3 data columns the first gets index 3, the next 4. computeCalculated and
    // refreshRecord depend on this split.
    for (auto& f : old) {
        if (f && f->declared_ && f->kind_ == FieldKind::Calculated) {
            f->index_ = fieldCount();
            fields_.push_back(std::move(f));
        }
    }
}

void Query::clearRows() {
    rows_.clear();
}

void Query::close() {
    if (!active_) {
        return;
    }
    {
        // The block ends the guard before the after-close handler runs. The models have finished
        // their reset by then, and the handler may open the query again under a reset of its own.
        ResetGuard guard(*this);
        clearRows();
        active_ = false;
        state_ = State::Inactive;
        std::vector<std::unique_ptr<Field>> keep;
        for (auto& f : fields_) {
            if (f->declared_) {
                // With -1 a lookup by name on the closed query finds no position. Fields that were
                // not declared are destroyed with the old list.
                f->index_ = -1;
                keep.push_back(std::move(f));
            }
        }
        fields_ = std::move(keep);
        dataColumns_ = 0;
    }
    if (afterClose_) {
        afterClose_(*this);
    }
}

void Query::sessionClosing(bool destroying) {
    // A session going away with its owner keeps the local rows and calls no handler: the
    // owner may be half destroyed already.
    if (!destroying) {
        close();
    }
    // The mark belongs to the connection, so it goes in both cases.
    prepared_ = false;
}

int Query::execute() {
    Session& s = connectedSession();
    const Statement st = statement(s, expandedSql(s));
    // The binds take parameter values, not field values; the rows of an open query play no part
    // here.
    std::vector<Bind> binds = bindsFor(st.names, false);
    QSqlQuery q = s.execute(st.text, binds, ErrorContext::Script, true);
    // Positions follow the names in the text. A parameter named twice is read back twice, and the
    // later place wins.
    for (qsizetype i = 0; i < st.names.size(); ++i) {
        Param* p = params_.find(st.names[i]);
        if (p && p->isOutput()) {
            p->setValue(q.boundValue(static_cast<int>(i)));
        }
    }
    // Qt gives -1 when the number of rows is not known.
    return q.numRowsAffected();
}

void Query::prepare() {
    Session& s = connectedSession();
    const Statement st = statement(s, expandedSql(s));
    // The prepared statement ends with this method and only the flag remains. open and execute
    // build and send the text again.
    QSqlQuery q(s.database());
    if (!q.prepare(st.text)) {
        s.fail(q.lastError(), ErrorContext::Query);
    }
    prepared_ = true;
}

bool Query::isProcedureBlock() {
    const Session* s = session();
    // The raw text is judged, with macros not expanded. Without a session the PostgreSQL rules
    // stand in, so the question can be answered before connecting.
    const Dialect& dialect = s ? s->dialect() : Dialect::get(Dialect::Kind::PostgreSql);
    return dialect.isProcedureBlock(sql_);
}

// --- fields ------------------------------------------------------------------------------

Field* Query::findField(const QString& name) {
    // Names compare without regard to case, and the first match wins.
    for (auto& f : fields_) {
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0) {
            return f.get();
        }
    }
    return nullptr;
}

const Field* Query::findField(const QString& name) const {
    return const_cast<Query*>(this)->findField(name);
}

Field& Query::fieldByName(const QString& name) {
    if (Field* f = findField(name)) {
        return *f;
    }
    throw Error(ora::kInvalidIdentifier,
                QStringLiteral("%1: field \"%2\" not found").arg(describe(), name));
}

int Query::fieldIndex(const QString& name) const {
    const Field* f = findField(name);
    // -1 means either that no field has the name or that the field has no column yet, as with a
    // declared field on a closed query.
    return f ? f->index_ : -1;
}

QStringList Query::fieldNames() const {
    QStringList names;
    for (const auto& f : fields_) {
        names.append(f->name_);
    }
    return names;
}

Field& Query::declareField(const QString& name) {
    // A field that the result created by itself becomes declared here, so it outlives the next
    // close; from then on opening demands its column.
    if (Field* f = findField(name)) {
        f->declared_ = true;
        return *f;
    }
    // On an open query only fields already there can be declared, as a new one would have no
    // column in the rows.
    if (active_) {
        throw Error(ora::kInvalidIdentifier,
                    QStringLiteral("%1: field \"%2\" not found").arg(describe(), name));
    }
    fields_.push_back(std::make_unique<Field>(this, name));
    fields_.back()->declared_ = true;
    return *fields_.back();
}

Field& Query::addCalculatedField(const QString& name, FieldType type, CalcFunction calc) {
    // The local rows hold one column per field and are sized in install, so a field added while
    // open would point past their end.
    if (active_) {
        throw Error(ora::kNone, QStringLiteral("%1: calculated fields are added while the query "
                                               "is closed")
                                    .arg(describe()));
    }
    if (findField(name)) {
        throw Error(ora::kNone,
                    QStringLiteral("%1: field \"%2\" exists already").arg(describe(), name));
    }
    auto f = std::make_unique<Field>(this, name, FieldKind::Calculated);
    f->type_ = type;
    f->calc_ = std::move(calc);
    f->declared_ = true;
    f->index_ = -1;
    fields_.push_back(std::move(f));
    return *fields_.back();
}

void Query::computeCalculated(int storageRow) {
    // Takes a stored row number, not a shown one. Callers run it after changing a row and before
    // testing the filter, which may name calculated fields.
    const int stride = fieldCount();
    const Record rec(*this, rows_.row(storageRow));
    for (int c = dataColumns_; c < stride; ++c) {
        const Field& f = *fields_[static_cast<size_t>(c)];
        // A calculated field without a function gets an empty value.
        rows_.setCell(storageRow, c, f.calc_ ? f.calc_(rec) : QVariant());
    }
}

void Query::fieldLayoutChanged(bool columns) {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    if (columns) {
        // The guard has nothing to enclose: making and destroying it is what sends the reset,
        // because a model must rebuild when its columns change.
        ResetGuard guard(*this);
    } else {
        emit headerChanged();
    }
}

// --- rows --------------------------------------------------------------------------------

QVariant Query::value(int row, int fieldIndex) const {
    return rows_.value(row, fieldIndex);
}

QVariant Query::value(const QString& fieldName) const {
    const int index = fieldIndex(fieldName);
    if (index < 0) {
        throw Error(ora::kInvalidIdentifier,
                    QStringLiteral("%1: field \"%2\" not found").arg(describe(), fieldName));
    }
    return currentValue(index);
}

QVariant Query::currentValue(int fieldIndex) const {
    return value(rows_.current(), fieldIndex);
}

Record Query::record(int row) const {
    requireActive("record");
    if (row < 0 || row >= recordCount()) {
        throw Error(ora::kNone, QStringLiteral("%1: no row %2").arg(describe()).arg(row));
    }
    // A row being edited is given with its pending values, so a reader of the record sees what was
    // typed before it is posted.
    if (rows_.editing() && row == rows_.current()) {
        return Record(*this, rows_.editCells());
    }
    // Shown rows are mapped to stored ones: if the filter lets through stored rows 2 and 5, shown
    // row 1 is stored row 5.
    return Record(*this, rows_.row(rows_.storageRowOf(row)));
}

void Query::requireActive(const char* operation) const {
    if (!active_) {
        throw Error(ora::kNone, QStringLiteral("%1.%2: the query is not open")
                                    .arg(describe(), QLatin1String(operation)));
    }
}

void Query::requireCurrent(const char* operation) const {
    requireActive(operation);
    if (rows_.current() < 0) {
        throw Error(
            ora::kNone,
            QStringLiteral("%1.%2: no current row").arg(describe(), QLatin1String(operation)));
    }
}

// --- the current row ---------------------------------------------------------------------

void Query::signalCurrent() {
    // While the controls are disabled, enabling them reports the final position.
    if (disabled_ == 0) {
        emit currentChanged(rows_.current());
    }
}

void Query::setCurrentRow(int row) {
    // On a closed or empty query nothing moves and nothing is signalled.
    if (!active_ || isEmpty()) {
        return;
    }
    if (state_ == State::Edit) {
        // The target was counted with the edited row in place; the post may take it out.
        const int was = rows_.current();
        // Editing row 2 with target 5: if the post takes row 2 out, the wanted row is now row 4. A
        // target before the edited row keeps its number.
        if (postLeftView() && row > was) {
            --row;
        }
        if (isEmpty()) {
            rows_.setCurrent(-1);
            rows_.setBof(true);
            rows_.setEof(true);
            return;
        }
    }
    // A target out of range is pulled to the nearest end: row 99 of 10 becomes row 9.
    rows_.setCurrent(std::clamp(row, 0, recordCount() - 1));
    rows_.setBof(false);
    rows_.setEof(false);
    signalCurrent();
}

void Query::setRecNo(int recNo) {
    setCurrentRow(recNo - 1);
}

void Query::first() {
    setCurrentRow(0);
    // The flags are set after the move because setCurrentRow clears both. On an empty query both
    // are true.
    rows_.setBof(true);
    rows_.setEof(isEmpty());
}

void Query::last() {
    // The count is taken before a pending edit is posted. If the post takes a row out,
    // setCurrentRow lowers the target by one, which is again the last row.
    setCurrentRow(recordCount() - 1);
    rows_.setEof(true);
    rows_.setBof(isEmpty());
}

bool Query::postLeftView() {
    const int before = recordCount();
    post();
    // A post takes out one row at most, so a lower count means the edited row has left. Without a
    // pending edit post does nothing and the answer is false.
    const bool left = recordCount() < before;
    if (left && isEmpty()) {
        rows_.setBof(true);
        rows_.setEof(true);
    }
    return left;
}

void Query::next() {
    if (active_ && state_ == State::Edit) {
        const int was = rows_.current();
        if (postLeftView()) {
            // The row after the edited one has moved into its place: that is the next one.
            rows_.setEof(isEmpty() || was >= recordCount());
            return;
        }
    }
    // On the last row the position stays where it is and only eof is raised, so a loop over the
    // rows ends by testing eof.
    if (!active_ || isEmpty() || rows_.current() >= recordCount() - 1) {
        if (active_ && state_ == State::Edit) {
            post();
        }
        rows_.setEof(true);
        return;
    }
    setCurrentRow(rows_.current() + 1);
}

void Query::prior() {
    if (active_ && state_ == State::Edit) {
        const int was = rows_.current();
        if (postLeftView()) {
            // Taking out a row does not renumber those before it, so the previous one is still was
            // - 1. If the first row left, there is none and bof is raised.
            if (was > 0 && !isEmpty()) {
                setCurrentRow(was - 1);
            } else {
                rows_.setBof(true);
            }
            return;
        }
    }
    if (!active_ || isEmpty() || rows_.current() <= 0) {
        if (active_ && state_ == State::Edit) {
            post();
        }
        rows_.setBof(true);
        return;
    }
    setCurrentRow(rows_.current() - 1);
}

bool Query::locate(const QStringList& fieldNames, const QVariantList& values,
                   LocateOptions options) {
    requireActive("locate");
    if (fieldNames.size() != values.size() || fieldNames.isEmpty()) {
        throw Error(ora::kNone, QStringLiteral("%1.locate: %2 fields but %3 values")
                                    .arg(describe())
                                    .arg(fieldNames.size())
                                    .arg(values.size()));
    }
    std::vector<int> indexes;
    // Names are resolved before the post, so an unknown field throws with the edit still pending.
    for (const QString& name : fieldNames) {
        indexes.push_back(fieldByName(name).index_);
    }
    // Rows are counted after the pending edit is in place.
    post();
    // Only shown rows are searched, from the top and not from the current row. Without a match the
    // position stays, though a pending edit has been posted.
    for (int row = 0; row < recordCount(); ++row) {
        bool all = true;
        for (size_t k = 0; k < indexes.size() && all; ++k) {
            all = cellMatches(value(row, indexes[k]), values[static_cast<qsizetype>(k)], options);
        }
        if (all) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool Query::locate(const QString& fieldNames, const QVariant& value, LocateOptions options) {
    const QStringList names = splitFieldList(fieldNames);
    QVariantList values;
    // One name takes the value as it is; several need a list, such as "A;B" with the list 1, "x".
    // A single value given for several names becomes an empty list, which the other overload
    // refuses by its count.
    if (names.size() == 1) {
        values.append(value);
    } else {
        values = value.toList();
    }
    return locate(names, values, options);
}

// --- local changes -----------------------------------------------------------------------

void Query::edit() {
    requireCurrent("edit");
    // A second call keeps the values already entered.
    if (state_ == State::Edit) {
        return;
    }
    rows_.beginEdit();
    state_ = State::Edit;
}

void Query::setFieldValue(int fieldIndex, const QVariant& value) {
    if (state_ != State::Edit) {
        throw Error(ora::kNone, QStringLiteral("%1: not in edit mode").arg(describe()));
    }
    if (fieldIndex < 0 || fieldIndex >= fieldCount()) {
        throw Error(ora::kNone, QStringLiteral("%1: no field %2").arg(describe()).arg(fieldIndex));
    }
    // Calculated fields are accepted too, but post computes them again and replaces what was set.
    rows_.setEditValue(fieldIndex, value);
}

void Query::cancel() {
    if (state_ == State::Edit) {
        rows_.cancelEdit();
        state_ = State::Browse;
    }
}

void Query::post() {
    if (state_ != State::Edit) {
        return;
    }
    const int storage = rows_.postEdit();
    // The state changes before any signal goes out, so a slot finds the row posted and may start
    // another edit.
    state_ = State::Browse;
    computeCalculated(storage);
    if (!rows_.passes(storage)) {
        // The changed row no longer passes the filter: it leaves the rows shown.
        removeCurrentFromView(false);
        return;
    }
    if (disabled_ == 0) {
        emit rowChanged(rows_.current());
    } else {
        pendingReset_ = true;
    }
}

QVariant Query::storedValue(int storageRow, int fieldIndex) const {
    // On a closed query the counts leave no valid row, so this throws as well.
    if (storageRow < 0 || storageRow >= totalRecordCount() || fieldIndex < 0 ||
        fieldIndex >= fieldCount()) {
        throw Error(ora::kNone, QStringLiteral("%1: no stored row %2, field %3")
                                    .arg(describe())
                                    .arg(storageRow)
                                    .arg(fieldIndex));
    }
    return rows_.cell(storageRow, fieldIndex);
}

void Query::changeShownRows(int fieldIndex,
                            const std::function<QVariant(const QVariant&)>& change) {
    requireActive("changeShownRows");
    // Calculated fields are refused because computing the row again would overwrite the change.
    if (fieldIndex < 0 || fieldIndex >= fieldCount() || field(fieldIndex).isCalculated()) {
        throw Error(ora::kNone,
                    QStringLiteral("%1: no data field %2").arg(describe()).arg(fieldIndex));
    }
    post();
    // The guard follows the post, so the signals of the post are not mixed into the reset.
    ResetGuard guard(*this);
    // The stored number is remembered because filtering again renumbers the shown rows. If stored
    // row 5 was shown row 1 and the row before it drops out, it is found again as shown row 0.
    const int currentStorage = rows_.current() >= 0 ? rows_.storageRowOf(rows_.current()) : -1;
    rows_.changeShownCells(fieldIndex, change);
    // Only shown rows were changed, so only they are computed again. This must precede
    // applyFilter, which may drop some of them from the numbering used here.
    for (int row = 0; dataColumns_ < fieldCount() && row < recordCount(); ++row) {
        computeCalculated(rows_.storageRowOf(row));
    }
    rows_.applyFilter();
    const int at = rows_.shownRowOf(currentStorage);
    rows_.setCurrent(isEmpty() ? -1 : std::max(at, 0));
    rows_.setBof(rows_.current() <= 0);
}

void Query::removeCurrentFromView(bool fromStorage) {
    // Taken before the signal: a grid may move the current row while it hears of it.
    const int row = rows_.current();
    if (disabled_ == 0) {
        emit aboutToRemoveRow(row);
    }
    rows_.removeShownRow(row, fromStorage);
    if (disabled_ == 0) {
        emit rowRemoved(row);
        emit currentChanged(rows_.current());
    } else {
        pendingReset_ = true;
    }
}

bool Query::deleteRecord() {
    requireCurrent("deleteRecord");
    if (beforeDelete_) {
        try {
            // Only Abort is caught. Any other exception reaches the caller, with the row still in
            // place.
            beforeDelete_(*this);
        } catch (const Abort&) {
            return false;
        }
    }
    // A pending edit is dropped only after the handler has agreed, so an abort leaves the edit
    // going. The row goes from storage too and does not return when the filter changes.
    cancel();
    removeCurrentFromView(true);
    return true;
}

void Query::refreshRecord() {
    requireCurrent("refreshRecord");
    cancel();
    Session& s = connectedSession();
    const Dialect& dialect = s.dialect();
    // The base text includes the SQL filter, so when it is used below, a row that no longer meets
    // that filter counts as gone.
    const QString base = expandedSql(s);
    QString text;
    if (!refreshSql_.trimmed().isEmpty()) {
        const QString own =
            dialect.scanner().expandMacros(refreshSql_, [this](const QString& name) {
                const Macro* m = macros_.find(name);
                return m ? m->expansion().trimmed() : QString();
            });
        // "WHERE ID = :ID" is put after the query's own text as a subquery; any other text runs
        // alone and must itself select the row.
        text = startsWithWhere(own)
                   ? QStringLiteral("SELECT * FROM (\n%1\n) kvr_row\n%2").arg(base, own)
                   : own;
    } else {
        const QStringList keys = splitFieldList(keyFields_);
        if (keys.isEmpty()) {
            throw Error(ora::kNone,
                        QStringLiteral("%1: no key fields to re-read the row by").arg(describe()));
        }
        QStringList conditions;
        for (const QString& key : keys) {
            const Field& f = fieldByName(key);
            // The name goes into the text as a parameter name, so it is checked before it is used
            // there.
            dialect.checkIdentifier(f.name(), QStringLiteral("key field"));
            // An empty key equals nothing in SQL; the row it names is the one whose key is null.
            conditions.append(
                currentValue(f.index()).isNull()
                    ? QStringLiteral("%1 IS NULL").arg(dialect.columnReference(f.columnName()))
                    : QStringLiteral("%1 = :%2")
                          .arg(dialect.columnReference(f.columnName()), f.name()));
        }
        // Keys "ID;LANG" with an empty LANG give a condition of the form ID = :ID AND LANG IS
        // NULL. The named parameters are then filled from the current row by bindsFor.
        text = QStringLiteral("SELECT * FROM (\n%1\n) kvr_row WHERE %2")
                   .arg(base, conditions.join(QStringLiteral(" AND ")));
    }
    const Statement st = statement(s, text);
    QSqlQuery q = s.execute(st.text, bindsFor(st.names, true), ErrorContext::Query, true);
    const int storage = rows_.storageRowOf(rows_.current());
    // No row can mean an error or an empty answer. The error is ruled out first, as otherwise a
    // failed read would delete the local row. If several rows come back, only the first is used.
    if (!q.next()) {
        if (q.lastError().isValid()) {
            s.fail(q.lastError(), ErrorContext::Query);
        }
        // The server no longer returns the row.
        removeCurrentFromView(true);
        return;
    }
    const QSqlRecord rec = q.record();
    // By the names the fields got when the query opened, so that columns of one name
    // (NAME, NAME_1) each get their own value.
    const QStringList names = RowFetch::resultFieldNames(rec, dialect);
    for (int c = 0; c < rec.count(); ++c) {
        const int index = fieldIndex(names.at(c));
        // Columns that match no field are passed over. The upper limit keeps a result column from
        // writing into a calculated field of the same name.
        if (index >= 0 && index < dataColumns_) {
            rows_.setCell(storage, index, q.value(c));
        }
    }
    computeCalculated(storage);
    if (rows_.passes(storage)) {
        if (disabled_ == 0) {
            emit rowChanged(rows_.current());
        } else {
            pendingReset_ = true;
        }
        return;
    }
    // The row stays in storage and shows again once the filter lets it through.
    removeCurrentFromView(false);
}

// --- the local filter --------------------------------------------------------------------

FilterExpression Query::boundFilter(const QString& text) const {
    // Parsing settles the syntax, binding turns names into field positions. The result fits only
    // the present fields, which is why install calls this for each load.
    FilterExpression expr = FilterExpression::parse(text);
    expr.bind([this](const QString& name) { return fieldIndex(name); },
              [this](int index) { return field(index).dataType(); });
    return expr;
}

void Query::setFilter(const QString& expression) {
    // The same text is skipped only when there is nothing left to do: it is bound already, or no
    // binding is needed while the filter is off or the query closed.
    if (expression == filter() && (rows_.filter().isBound() || !filtered() || !active_)) {
        return;
    }
    // Syntax errors show at once, unknown fields once the filter applies.
    FilterExpression parsed = FilterExpression::parse(expression);
    if (active_ && filtered()) {
        // The new filter is bound before refilter starts, so an unknown field throws with the old
        // filter and any pending edit untouched.
        refilter(boundFilter(expression),
                 [&](FilterExpression bound) { rows_.setFilter(expression, std::move(bound)); });
        return;
    }
    // Kept unbound while it is not in use; setFiltered or the next open binds it from the text.
    rows_.setFilter(expression, std::move(parsed));
}

void Query::setFiltered(bool on) {
    if (on == filtered()) {
        return;
    }
    if (!active_) {
        // On a closed query only the switch is kept, as there are no rows to test.
        rows_.setFiltered(on, FilterExpression(rows_.filter()));
        return;
    }
    refilter(on ? boundFilter(filter()) : FilterExpression(),
             [&](FilterExpression bound) { rows_.setFiltered(on, std::move(bound)); });
}

void Query::refilter(FilterExpression bound, const std::function<void(FilterExpression)>& change) {
    // A pending edit is posted under the filter it was made with.
    post();
    // The guard comes after the post, which may signal a removed row by itself. The change must
    // then come before applyFilter, which tests the rows with what it sets.
    ResetGuard guard(*this);
    change(std::move(bound));
    rows_.applyFilter();
}

// --- bound controls ----------------------------------------------------------------------

void Query::disableControls() {
    // Calls count: after two disables, signals resume only at the second enable.
    ++disabled_;
}

void Query::enableControls() {
    // An enable without a matching disable is ignored, so the counter never drops below zero.
    if (disabled_ == 0) {
        return;
    }
    if (--disabled_ == 0 && pendingReset_) {
        // The flag is cleared before the guard signals, so changes made by a slot are not lost to
        // a late clearing. The guard reports the position too, so the branch below is needed only
        // when no reset is due.
        pendingReset_ = false;
        ResetGuard guard(*this);
    } else if (disabled_ == 0) {
        emit currentChanged(rows_.current());
    }
}

}  // namespace db
