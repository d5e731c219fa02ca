// A query with local rows.
#include "Query.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "Abort.h"
#include "Error.h"
#include "Session.h"

namespace db {

// Brackets a change of the rows for a model: resets are paired even when the change
// throws, and while the controls are disabled only a pending flag is set.
class Query::ResetGuard {
public:
    explicit ResetGuard(Query& q) : q_(q), emitting_(q.disabled_ == 0 && q.resetDepth_ == 0) {
        ++q_.resetDepth_;
        if (emitting_) {
            emit q_.aboutToReset();
        } else if (q_.disabled_ > 0) {
            q_.pendingReset_ = true;
        }
    }
    ~ResetGuard() {
        --q_.resetDepth_;
        if (emitting_) {
            emit q_.resetDone();
            emit q_.currentChanged(q_.current_);
        }
    }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    Query& q_;
    bool emitting_;
};

namespace {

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
    return rest.size() >= 5 && rest.left(5).compare(u"WHERE", Qt::CaseInsensitive) == 0 &&
           (rest.size() == 5 || rest[5].isSpace() || rest[5] == u'(');
}

bool cellMatches(const QVariant& cell, const QVariant& wanted, Query::LocateOptions options) {
    const bool cellNull = !cell.isValid() || cell.isNull();
    const bool wantedNull = !wanted.isValid() || wanted.isNull();
    if (cellNull || wantedNull) {
        return cellNull && wantedNull;
    }
    const Qt::CaseSensitivity cs =
        options.testFlag(Query::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options.testFlag(Query::PartialKey)) {
        return cell.toString().startsWith(wanted.toString(), cs);
    }
    bool okCell = false;
    bool okWanted = false;
    const double a = cell.toDouble(&okCell);
    const double b = wanted.toDouble(&okWanted);
    const bool numericCell = cell.typeId() != QMetaType::QString;
    if (okCell && okWanted && numericCell) {
        return a == b;
    }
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
    return s ? s->dialect().scanner() : SqlScanner(true);
}

void Query::setSql(const QString& sql) {
    if (active_) {
        close();
    }
    sql_ = sql;
    prepared_ = false;
    const SqlScanner scan = scanner();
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
        throw Error(ora::kNotConnected, QStringLiteral("%1 has no database session").arg(describe()));
    }
    return expandedSql(*s);
}

QString Query::expandedSql(const Session& session) {
    const Dialect& dialect = session.dialect();
    for (const Macro& m : macros_) {
        if (!m.isActive()) {
            continue;
        }
        const QString what = QStringLiteral("value of macro \"%1\" of %2").arg(m.name(), describe());
        switch (m.kind()) {
        case MacroKind::Identifier:
            dialect.checkIdentifier(m.value().trimmed(), what);
            break;
        case MacroKind::OrderList:
            if (!m.value().trimmed().isEmpty()) {
                dialect.checkOrderList(m.value(), what);
            }
            break;
        case MacroKind::Text:
            break;
        }
    }
    QString text = dialect.scanner().expandMacros(sql_, [this](const QString& name) {
        const Macro* m = macros_.find(name);
        return m ? m->expansion().trimmed() : QString();
    });
    if (!filterSql_.trimmed().isEmpty()) {
        text = QStringLiteral("SELECT * FROM (\n%1\n) kvr_filtered WHERE (%2)").arg(text, filterSql_);
    }
    return text;
}

Query::Statement Query::statement(Session& session, const QString& text) const {
    const SqlScanner::Bound bound = session.dialect().scanner().bindParameters(text);
    return Statement{bound.text, bound.names};
}

std::vector<Bind> Query::bindsFor(const QStringList& names, bool fromCurrentRow) const {
    std::vector<Bind> binds;
    binds.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        if (fromCurrentRow) {
            // Refresh texts name the fields of the row; OLD_ names the value before editing.
            QString fieldName = name;
            if (fieldName.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) &&
                fieldIndex(fieldName) < 0) {
                fieldName = fieldName.mid(4);
            }
            const int index = fieldIndex(fieldName);
            if (index >= 0) {
                binds.push_back(Bind{value(current_, index), QSql::In});
                continue;
            }
        }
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
    if (active_) {
        return;
    }
    load(false);
    if (afterOpen_) {
        afterOpen_(*this);
    }
}

void Query::refresh() {
    if (!active_) {
        open();
        return;
    }
    load(true);
}

void Query::load(bool keepPosition) {
    Session& s = connectedSession();
    const Statement st = statement(s, expandedSql(s));
    QSqlQuery q = s.execute(st.text, bindsFor(st.names, false), ErrorContext::Query, true);
    if (!q.isSelect()) {
        s.raise(Error(ora::kNone, QStringLiteral("%1 returns no rows").arg(describe())));
    }
    const int keep = keepPosition ? current_ : -1;
    ResetGuard guard(*this);
    clearRows();
    try {
        setupFields(q.record(), s);
        filter_ = filtered_ ? boundFilter(filterText_) : FilterExpression();
        const int stride = fieldCount();
        const int columns = dataColumns_;
        columns_.assign(static_cast<size_t>(stride), {});
        if (q.size() > 0) {
            for (auto& column : columns_) {
                column.reserve(static_cast<size_t>(q.size()));
            }
        }
        while (q.next()) {
            for (int c = 0; c < columns; ++c) {
                columns_[static_cast<size_t>(c)].push_back(q.value(c));
            }
            ++rowCount_;
        }
        for (int c = columns; c < stride; ++c) {
            columns_[static_cast<size_t>(c)].resize(static_cast<size_t>(rowCount_));
        }
        syncColumnData();
        if (q.lastError().isValid()) {
            s.fail(q.lastError(), ErrorContext::Query);
        }
        if (stride > columns) {
            for (int r = 0; r < rowCount_; ++r) {
                computeCalculated(r);
            }
        }
    } catch (...) {
        clearRows();
        active_ = false;
        state_ = State::Inactive;
        throw;
    }
    active_ = true;
    state_ = State::Browse;
    applyFilter();
    current_ = view_.empty() ? -1 : std::clamp(keep, 0, recordCount() - 1);
    bof_ = current_ <= 0;
    eof_ = view_.empty();
}

QStringList Query::resultFieldNames(const QSqlRecord& record, const Dialect& dialect) {
    QStringList names;
    for (int i = 0; i < record.count(); ++i) {
        const QString base = dialect.fieldName(record.fieldName(i));
        QString name = base;
        // Two columns of one name: the second becomes NAME_1, as the grids know it.
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n) {
            name = base + QStringLiteral("_%1").arg(n);
        }
        names.append(name);
    }
    return names;
}

void Query::setupFields(const QSqlRecord& record, const Session& session) {
    const QStringList names = resultFieldNames(record, session.dialect());
    QStringList missing;
    for (const auto& f : fields_) {
        if (f->declared_ && f->kind_ == FieldKind::Data && !names.contains(f->name_, Qt::CaseInsensitive)) {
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
    auto take = [&old](const QString& name, FieldKind kind) -> std::unique_ptr<Field> {
        for (auto& f : old) {
            if (f && f->declared_ && f->kind_ == kind && f->name_.compare(name, Qt::CaseInsensitive) == 0) {
                return std::move(f);
            }
        }
        return nullptr;
    };
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        std::unique_ptr<Field> f = take(names[i], FieldKind::Data);
        if (!f) {
            f = std::make_unique<Field>(this, names[i]);
        }
        f->columnName_ = column.name();
        f->type_ = fieldTypeOf(column.metaType());
        f->size_ = f->type_ == FieldType::String && column.length() > 0 ? column.length() : 0;
        f->index_ = i;
        fields_.push_back(std::move(f));
    }
    dataColumns_ = record.count();
    for (auto& f : old) {
        if (f && f->declared_ && f->kind_ == FieldKind::Calculated) {
            f->index_ = fieldCount();
            fields_.push_back(std::move(f));
        }
    }
}

void Query::clearRows() {
    columns_.clear();
    columnData_.clear();
    rowCount_ = 0;
    view_.clear();
    current_ = -1;
    bof_ = true;
    eof_ = true;
    editBuffer_.clear();
    editData_.clear();
}

void Query::syncColumnData() {
    columnData_.resize(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c) {
        columnData_[c] = columns_[c].data();
    }
}

RowCells Query::storageRow(int storageRow) const {
    return RowCells(columnData_.data(), storageRow);
}

void Query::close() {
    if (!active_) {
        return;
    }
    {
        ResetGuard guard(*this);
        clearRows();
        active_ = false;
        state_ = State::Inactive;
        std::vector<std::unique_ptr<Field>> keep;
        for (auto& f : fields_) {
            if (f->declared_) {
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
    prepared_ = false;
}

int Query::execute() {
    Session& s = connectedSession();
    const Statement st = statement(s, expandedSql(s));
    std::vector<Bind> binds = bindsFor(st.names, false);
    QSqlQuery q = s.execute(st.text, binds, ErrorContext::Script, true);
    for (qsizetype i = 0; i < st.names.size(); ++i) {
        Param* p = params_.find(st.names[i]);
        if (p && p->isOutput()) {
            p->setValue(q.boundValue(static_cast<int>(i)));
        }
    }
    return q.numRowsAffected();
}

void Query::prepare() {
    Session& s = connectedSession();
    const Statement st = statement(s, expandedSql(s));
    QSqlQuery q(s.database());
    if (!q.prepare(st.text)) {
        s.fail(q.lastError(), ErrorContext::Query);
    }
    prepared_ = true;
}

bool Query::isProcedureBlock() {
    const Session* s = session();
    const Dialect& dialect = s ? s->dialect() : Dialect::get(Dialect::Kind::PostgreSql);
    return dialect.isProcedureBlock(sql_);
}

// --- fields ------------------------------------------------------------------------------

Field* Query::findField(const QString& name) {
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
    if (Field* f = findField(name)) {
        f->declared_ = true;
        return *f;
    }
    if (active_) {
        throw Error(ora::kInvalidIdentifier,
                    QStringLiteral("%1: field \"%2\" not found").arg(describe(), name));
    }
    fields_.push_back(std::make_unique<Field>(this, name));
    fields_.back()->declared_ = true;
    return *fields_.back();
}

Field& Query::addCalculatedField(const QString& name, FieldType type, CalcFunction calc) {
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
    const int stride = fieldCount();
    const Record rec(*this, this->storageRow(storageRow));
    for (int c = dataColumns_; c < stride; ++c) {
        const Field& f = *fields_[static_cast<size_t>(c)];
        columns_[static_cast<size_t>(c)][static_cast<size_t>(storageRow)] = f.calc_ ? f.calc_(rec) : QVariant();
    }
}

void Query::fieldLayoutChanged(bool columns) {
    if (disabled_ > 0) {
        pendingReset_ = true;
        return;
    }
    if (columns) {
        ResetGuard guard(*this);
    } else {
        emit headerChanged();
    }
}

// --- rows --------------------------------------------------------------------------------

const QVariant& Query::value(int row, int fieldIndex) const {
    static const QVariant none;
    if (row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount()) {
        return none;
    }
    if (state_ == State::Edit && row == current_) {
        return editBuffer_[static_cast<size_t>(fieldIndex)];
    }
    return columns_[static_cast<size_t>(fieldIndex)][static_cast<size_t>(view_[static_cast<size_t>(row)])];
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
    return value(current_, fieldIndex);
}

Record Query::record(int row) const {
    requireActive("record");
    if (row < 0 || row >= recordCount()) {
        throw Error(ora::kNone, QStringLiteral("%1: no row %2").arg(describe()).arg(row));
    }
    if (state_ == State::Edit && row == current_) {
        return Record(*this, RowCells(editData_.data(), 0));
    }
    return Record(*this, storageRow(view_[static_cast<size_t>(row)]));
}

void Query::requireActive(const char* operation) const {
    if (!active_) {
        throw Error(ora::kNone,
                    QStringLiteral("%1.%2: the query is not open").arg(describe(), QLatin1String(operation)));
    }
}

void Query::requireCurrent(const char* operation) const {
    requireActive(operation);
    if (current_ < 0) {
        throw Error(ora::kNone,
                    QStringLiteral("%1.%2: no current row").arg(describe(), QLatin1String(operation)));
    }
}

// --- the current row ---------------------------------------------------------------------

void Query::signalCurrent() {
    // While the controls are disabled, enabling them reports the final position.
    if (disabled_ == 0) {
        emit currentChanged(current_);
    }
}

void Query::setCurrentRow(int row) {
    if (!active_ || view_.empty()) {
        return;
    }
    if (state_ == State::Edit) {
        // The target was counted with the edited row in place; the post may take it out.
        const int was = current_;
        if (postLeftView() && row > was) {
            --row;
        }
        if (view_.empty()) {
            current_ = -1;
            bof_ = eof_ = true;
            return;
        }
    }
    current_ = std::clamp(row, 0, recordCount() - 1);
    bof_ = false;
    eof_ = false;
    signalCurrent();
}

void Query::setRecNo(int recNo) {
    setCurrentRow(recNo - 1);
}

void Query::first() {
    setCurrentRow(0);
    bof_ = true;
    eof_ = view_.empty();
}

void Query::last() {
    setCurrentRow(recordCount() - 1);
    eof_ = true;
    bof_ = view_.empty();
}

bool Query::postLeftView() {
    const int before = recordCount();
    post();
    const bool left = recordCount() < before;
    if (left && view_.empty()) {
        bof_ = eof_ = true;
    }
    return left;
}

void Query::next() {
    if (active_ && state_ == State::Edit) {
        const int was = current_;
        if (postLeftView()) {
            // The row after the edited one has moved into its place: that is the next one.
            eof_ = view_.empty() || was >= recordCount();
            return;
        }
    }
    if (!active_ || view_.empty() || current_ >= recordCount() - 1) {
        if (active_ && state_ == State::Edit) {
            post();
        }
        eof_ = true;
        return;
    }
    setCurrentRow(current_ + 1);
}

void Query::prior() {
    if (active_ && state_ == State::Edit) {
        const int was = current_;
        if (postLeftView()) {
            if (was > 0 && !view_.empty()) {
                setCurrentRow(was - 1);
            } else {
                bof_ = true;
            }
            return;
        }
    }
    if (!active_ || view_.empty() || current_ <= 0) {
        if (active_ && state_ == State::Edit) {
            post();
        }
        bof_ = true;
        return;
    }
    setCurrentRow(current_ - 1);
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
    for (const QString& name : fieldNames) {
        indexes.push_back(fieldByName(name).index_);
    }
    // Rows are counted after the pending edit is in place.
    post();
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
    if (state_ == State::Edit) {
        return;
    }
    const size_t storage = static_cast<size_t>(view_[static_cast<size_t>(current_)]);
    editBuffer_.clear();
    for (const auto& column : columns_) {
        editBuffer_.push_back(column[storage]);
    }
    editData_.clear();
    for (const QVariant& cell : editBuffer_) {
        editData_.push_back(&cell);
    }
    state_ = State::Edit;
}

void Query::setFieldValue(int fieldIndex, const QVariant& value) {
    if (state_ != State::Edit) {
        throw Error(ora::kNone, QStringLiteral("%1: not in edit mode").arg(describe()));
    }
    if (fieldIndex < 0 || fieldIndex >= fieldCount()) {
        throw Error(ora::kNone, QStringLiteral("%1: no field %2").arg(describe()).arg(fieldIndex));
    }
    editBuffer_[static_cast<size_t>(fieldIndex)] = value;
}

void Query::cancel() {
    if (state_ == State::Edit) {
        editBuffer_.clear();
        editData_.clear();
        state_ = State::Browse;
    }
}

void Query::post() {
    if (state_ != State::Edit) {
        return;
    }
    const int storage = view_[static_cast<size_t>(current_)];
    for (size_t c = 0; c < columns_.size(); ++c) {
        columns_[c][static_cast<size_t>(storage)] = std::move(editBuffer_[c]);
    }
    editBuffer_.clear();
    editData_.clear();
    state_ = State::Browse;
    computeCalculated(storage);
    if (!rowPasses(storage)) {
        // The changed row no longer passes the filter: it leaves the rows shown.
        removeCurrentFromView([this](int row) { view_.erase(view_.begin() + row); });
        return;
    }
    if (disabled_ == 0) {
        emit rowChanged(current_);
    } else {
        pendingReset_ = true;
    }
}

const QVariant& Query::storedValue(int storageRow, int fieldIndex) const {
    if (storageRow < 0 || storageRow >= rowCount_ || fieldIndex < 0 || fieldIndex >= fieldCount()) {
        throw Error(ora::kNone, QStringLiteral("%1: no stored row %2, field %3").arg(describe()).arg(storageRow).arg(fieldIndex));
    }
    return columns_[static_cast<size_t>(fieldIndex)][static_cast<size_t>(storageRow)];
}

void Query::changeShownRows(int fieldIndex, const std::function<QVariant(const QVariant&)>& change) {
    requireActive("changeShownRows");
    if (fieldIndex < 0 || fieldIndex >= fieldCount() || field(fieldIndex).isCalculated()) {
        throw Error(ora::kNone, QStringLiteral("%1: no data field %2").arg(describe()).arg(fieldIndex));
    }
    post();
    ResetGuard guard(*this);
    const int currentStorage = current_ >= 0 ? view_[static_cast<size_t>(current_)] : -1;
    auto& column = columns_[static_cast<size_t>(fieldIndex)];
    const bool calculated = dataColumns_ < fieldCount();
    for (const int storage : view_) {
        auto& cell = column[static_cast<size_t>(storage)];
        cell = change(cell);
        if (calculated) {
            computeCalculated(storage);
        }
    }
    applyFilter();
    const auto at = std::find(view_.begin(), view_.end(), currentStorage);
    current_ = view_.empty() ? -1 : (at != view_.end() ? static_cast<int>(at - view_.begin()) : 0);
    bof_ = current_ <= 0;
    eof_ = view_.empty();
}

void Query::removeCurrentFromView(const std::function<void(int row)>& remove) {
    // Taken before the signal: a grid may move the current row while it hears of it.
    const int row = current_;
    if (disabled_ == 0) {
        emit aboutToRemoveRow(row);
    }
    remove(row);
    current_ = view_.empty() ? -1 : std::min(row, recordCount() - 1);
    eof_ = view_.empty();
    if (disabled_ == 0) {
        emit rowRemoved(row);
        emit currentChanged(current_);
    } else {
        pendingReset_ = true;
    }
}

bool Query::rowPasses(int storageRow) const {
    if (!filtered_ || filter_.isEmpty()) {
        return true;
    }
    return filter_.matches(this->storageRow(storageRow));
}

void Query::removeStorageRow(int storageRow) {
    for (auto& column : columns_) {
        column.erase(column.begin() + storageRow);
    }
    syncColumnData();
    --rowCount_;
    std::vector<int> next;
    next.reserve(view_.size());
    for (const int r : view_) {
        if (r != storageRow) {
            next.push_back(r > storageRow ? r - 1 : r);
        }
    }
    view_ = std::move(next);
}

bool Query::deleteRecord() {
    requireCurrent("deleteRecord");
    if (beforeDelete_) {
        try {
            beforeDelete_(*this);
        } catch (const Abort&) {
            return false;
        }
    }
    cancel();
    const int row = current_;
    if (disabled_ == 0) {
        emit aboutToRemoveRow(row);
    }
    removeStorageRow(view_[static_cast<size_t>(row)]);
    current_ = view_.empty() ? -1 : std::min(row, recordCount() - 1);
    eof_ = view_.empty();
    if (disabled_ == 0) {
        emit rowRemoved(row);
        emit currentChanged(current_);
    } else {
        pendingReset_ = true;
    }
    return true;
}

void Query::refreshRecord() {
    requireCurrent("refreshRecord");
    cancel();
    Session& s = connectedSession();
    const Dialect& dialect = s.dialect();
    const QString base = expandedSql(s);
    QString text;
    if (!refreshSql_.trimmed().isEmpty()) {
        const QString own = dialect.scanner().expandMacros(refreshSql_, [this](const QString& name) {
            const Macro* m = macros_.find(name);
            return m ? m->expansion().trimmed() : QString();
        });
        text = startsWithWhere(own) ? QStringLiteral("SELECT * FROM (\n%1\n) kvr_row\n%2").arg(base, own)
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
            dialect.checkIdentifier(f.name(), QStringLiteral("key field"));
            // An empty key equals nothing in SQL; the row it names is the one whose key is null.
            conditions.append(currentValue(f.index()).isNull()
                                  ? QStringLiteral("%1 IS NULL").arg(dialect.columnReference(f.columnName()))
                                  : QStringLiteral("%1 = :%2").arg(dialect.columnReference(f.columnName()), f.name()));
        }
        text = QStringLiteral("SELECT * FROM (\n%1\n) kvr_row WHERE %2")
                   .arg(base, conditions.join(QStringLiteral(" AND ")));
    }
    const Statement st = statement(s, text);
    QSqlQuery q = s.execute(st.text, bindsFor(st.names, true), ErrorContext::Query, true);
    const int storage = view_[static_cast<size_t>(current_)];
    if (!q.next()) {
        if (q.lastError().isValid()) {
            s.fail(q.lastError(), ErrorContext::Query);
        }
        // The server no longer returns the row.
        removeCurrentFromView([this, storage](int) { removeStorageRow(storage); });
        return;
    }
    const QSqlRecord rec = q.record();
    // By the names the fields got when the query opened, so that columns of one name
    // (NAME, NAME_1) each get their own value.
    const QStringList names = resultFieldNames(rec, dialect);
    for (int c = 0; c < rec.count(); ++c) {
        const int index = fieldIndex(names.at(c));
        if (index >= 0 && index < dataColumns_) {
            columns_[static_cast<size_t>(index)][static_cast<size_t>(storage)] = q.value(c);
        }
    }
    computeCalculated(storage);
    if (rowPasses(storage)) {
        if (disabled_ == 0) {
            emit rowChanged(current_);
        } else {
            pendingReset_ = true;
        }
        return;
    }
    removeCurrentFromView([this](int row) { view_.erase(view_.begin() + row); });
}

// --- the local filter --------------------------------------------------------------------

FilterExpression Query::boundFilter(const QString& text) const {
    FilterExpression expr = FilterExpression::parse(text);
    expr.bind([this](const QString& name) { return fieldIndex(name); },
              [this](int index) { return field(index).dataType(); });
    return expr;
}

void Query::applyFilter() {
    view_.clear();
    view_.reserve(static_cast<size_t>(rowCount_));
    const bool active = filtered_ && !filter_.isEmpty();
    const QVariant* const* columns = columnData_.data();
    for (int r = 0; r < rowCount_; ++r) {
        if (!active || filter_.matches(RowCells(columns, r))) {
            view_.push_back(r);
        }
    }
}

void Query::setFilter(const QString& expression) {
    if (expression == filterText_ && (filter_.isBound() || !filtered_ || !active_)) {
        return;
    }
    // Syntax errors show at once, unknown fields once the filter applies.
    FilterExpression parsed = FilterExpression::parse(expression);
    if (active_ && filtered_) {
        refilter(boundFilter(expression), [&] { filterText_ = expression; });
        return;
    }
    filterText_ = expression;
    filter_ = std::move(parsed);
}

void Query::setFiltered(bool on) {
    if (on == filtered_) {
        return;
    }
    if (!active_) {
        filtered_ = on;
        return;
    }
    refilter(on ? boundFilter(filterText_) : FilterExpression(), [&] { filtered_ = on; });
}

void Query::refilter(FilterExpression bound, const std::function<void()>& change) {
    // A pending edit is posted under the filter it was made with.
    post();
    ResetGuard guard(*this);
    change();
    filter_ = std::move(bound);
    applyFilter();
    current_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
}

// --- bound controls ----------------------------------------------------------------------

void Query::disableControls() {
    ++disabled_;
}

void Query::enableControls() {
    if (disabled_ == 0) {
        return;
    }
    if (--disabled_ == 0 && pendingReset_) {
        pendingReset_ = false;
        ResetGuard guard(*this);
    } else if (disabled_ == 0) {
        emit currentChanged(current_);
    }
}

}  // namespace db
