// Rows straight from libpq on the session's own connection (the driver's PGconn: same
// transaction, same settings), in single-row mode, each cell parsed into its typed column.
// The values are those the Qt driver gives for the same text; what it gives differently
// from a plain parse (time zones, odd dates) goes through the same Qt parser it uses.
#include <libpq-fe.h>

#include <QByteArray>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "db/Error.h"
#include "db/PgRowFetch.h"
#include "db/Session.h"

namespace db {

namespace {

// Type oids of the server's catalogue that the driver reads as other than text.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
};

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

PGconn* connectionOf(const Session& session) {
    const QSqlDriver* driver = session.database().driver();
    if (!driver) {
        return nullptr;
    }
    const QVariant handle = driver->handle();
    // The driver names the type by its typedef or by the struct behind it.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0) {
        return nullptr;
    }
    return *static_cast<PGconn* const*>(handle.constData());
}

// --- parameters --------------------------------------------------------------------------

// The values of the placeholders as the server's protocol takes them: text in the form
// the server reads for any type it infers, bytes in binary.
class Params {
public:
    // False for a value of a type this fetch does not send (the generic fetch does).
    bool add(const QVariant& v) {
        if (!v.isValid() || v.isNull()) {
            push(QByteArray(), 0, 0, true);
            return true;
        }
        switch (v.typeId()) {
            case QMetaType::QString:
                push(v.toString().toUtf8());
                return true;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
                push(QByteArray::number(v.toLongLong()));
                return true;
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                push(QByteArray::number(v.toULongLong()));
                return true;
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                push(std::isnan(d)   ? QByteArray("NaN")
                     : std::isinf(d) ? QByteArray(d > 0 ? "Infinity" : "-Infinity")
                                     : QByteArray::number(d, 'g', 17));
                return true;
            }
            case QMetaType::Bool:
                push(v.toBool() ? QByteArray("true") : QByteArray("false"));
                return true;
            case QMetaType::QDate:
                push(v.toDate().toString(Qt::ISODate).toLatin1());
                return true;
            case QMetaType::QTime:
                push(v.toTime().toString(Qt::ISODateWithMs).toLatin1());
                return true;
            case QMetaType::QDateTime: {
                // Wall-clock time with the client's offset, as the driver sends it.
                const QDateTime t = v.toDateTime();
                push(t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1());
                return true;
            }
            case QMetaType::QByteArray:
                push(v.toByteArray(), kBytea, 1);
                return true;
            default:
                return false;
        }
    }

    int count() const { return static_cast<int>(values_.size()); }
    const Oid* types() const { return types_.data(); }
    const char* const* values() {
        pointers_.clear();
        for (size_t i = 0; i < values_.size(); ++i) {
            pointers_.push_back(nulls_[i] ? nullptr : values_[i].constData());
        }
        return pointers_.data();
    }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    void push(QByteArray value, Oid type = 0, int format = 0, bool null = false) {
        lengths_.push_back(static_cast<int>(value.size()));
        values_.push_back(std::move(value));
        types_.push_back(type);
        formats_.push_back(format);
        nulls_.push_back(null);
    }

    std::vector<QByteArray> values_;
    std::vector<const char*> pointers_;
    std::vector<Oid> types_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<bool> nulls_;
};

// --- cells -------------------------------------------------------------------------------

template <typename T>
T parseNumber(const char* text, int length) {
    T value{};
    std::from_chars(text, text + length, value);
    return value;
}

double parseDouble(const char* text, int length) {
    const QByteArrayView v(text, length);
    if (v == "NaN") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (v == "Infinity") {
        return std::numeric_limits<double>::infinity();
    }
    if (v == "-Infinity") {
        return -std::numeric_limits<double>::infinity();
    }
    return parseNumber<double>(text, length);
}

bool digits(const char* p, int count, int& out) {
    out = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9') {
            return false;
        }
        out = out * 10 + (p[i] - '0');
    }
    return true;
}

QDate parseDate(const char* text, int length) {
    int y = 0;
    int m = 0;
    int d = 0;
    if (length == 10 && text[4] == '-' && text[7] == '-' && digits(text, 4, y) &&
        digits(text + 5, 2, m) && digits(text + 8, 2, d)) {
        return QDate(y, m, d);
    }
    return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
}

// "YYYY-MM-DD HH:MM:SS[.fraction]" without a zone, as the server prints a timestamp; the
// fraction rounds to milliseconds, carrying into the second and the day as Qt's parser does.
bool parsePlainTimestamp(const char* text, int length, QDateTime& out) {
    if (length < 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return false;
    }
    int h = 0;
    int mi = 0;
    int s = 0;
    if (!digits(text + 11, 2, h) || !digits(text + 14, 2, mi) || !digits(text + 17, 2, s)) {
        return false;
    }
    const QDate date = parseDate(text, 10);
    if (!date.isValid() || text[4] != '-') {
        return false;
    }
    int ms = 0;
    if (length > 19) {
        if (text[19] != '.' || length == 20 || length > 26) {
            return false;
        }
        int fraction = 0;
        const int count = length - 20;
        if (!digits(text + 20, count, fraction)) {
            return false;
        }
        for (int i = count; i < 4; ++i) {
            fraction *= 10;
        }
        // Four digits now, or more: round half up at the millisecond.
        int scale = 1;
        for (int i = 4; i < count; ++i) {
            scale *= 10;
        }
        fraction /= scale;
        ms = (fraction + 5) / 10;
    }
    qint64 msecs = ((h * 60LL + mi) * 60 + s) * 1000 + ms;
    QDate day = date;
    if (msecs >= 86400000) {
        msecs -= 86400000;
        day = day.addDays(1);
    }
    out = QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
    return true;
}

QDateTime parseTimestamp(const char* text, int length) {
    QDateTime plain;
    if (parsePlainTimestamp(text, length, plain)) {
        return plain;
    }
    // With a zone ("+03", "-04:30") or in a form of its own: Qt's reading, in local time.
    QString value = QString::fromLatin1(text, length);
    if (value.size() > 3 && (value[value.size() - 3] == u'+' || value[value.size() - 3] == u'-')) {
        value += QStringLiteral(":00");
    }
    return QDateTime::fromString(value, Qt::ISODate).toLocalTime();
}

// How one column's text cells reach its storage.
enum class Sink { Int, LargeInt, Double, Bool, Date, DateTime, Text, Time, Bytes };

Sink sinkOf(Oid type) {
    switch (type) {
        case kInt2:
        case kInt4:
            return Sink::Int;
        case kInt8:
            return Sink::LargeInt;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return Sink::Double;
        case kBool:
            return Sink::Bool;
        case kDate:
            return Sink::Date;
        case kTimestamp:
        case kTimestampTz:
            return Sink::DateTime;
        case kTime:
        case kTimeTz:
            return Sink::Time;
        case kBytea:
            return Sink::Bytes;
        default:
            return Sink::Text;
    }
}

QMetaType metaTypeOf(Sink sink) {
    switch (sink) {
        case Sink::Int:
            return QMetaType::fromType<int>();
        case Sink::LargeInt:
            return QMetaType::fromType<qlonglong>();
        case Sink::Double:
            return QMetaType::fromType<double>();
        case Sink::Bool:
            return QMetaType::fromType<bool>();
        case Sink::Date:
            return QMetaType::fromType<QDate>();
        case Sink::DateTime:
            return QMetaType::fromType<QDateTime>();
        case Sink::Text:
            return QMetaType::fromType<QString>();
        case Sink::Time:
            return QMetaType::fromType<QTime>();
        case Sink::Bytes:
            return QMetaType::fromType<QByteArray>();
    }
    return QMetaType();
}

struct ColumnSink {
    Sink sink = Sink::Text;
    LocalColumn* column = nullptr;
};

class Loader {
public:
    Loader(const PGresult* first, const Session& session, bool checkText) : check_(checkText) {
        const int count = PQnfields(first);
        QStringList sourceNames;
        std::vector<QMetaType> types;
        for (int c = 0; c < count; ++c) {
            sourceNames.append(QString::fromUtf8(PQfname(first, c)));
            const Sink sink = sinkOf(PQftype(first, c));
            sinks_.push_back(ColumnSink{sink, nullptr});
            types.push_back(metaTypeOf(sink));
        }
        const QStringList names = RowFetch::resultFieldNames(sourceNames, session.dialect());
        for (int c = 0; c < count; ++c) {
            const FieldType type = fieldTypeOf(types[static_cast<size_t>(c)]);
            // The driver's length of a text: the column's own size, or the declared one.
            int size = PQfsize(first, c);
            if (size == -1) {
                size = PQfmod(first, c) - 4;
            }
            fetched_.columns.push_back(ResultColumn{
                names[c], type, type == FieldType::String && size > 0 ? size : 0, sourceNames[c]});
        }
        fetched_.rows.start(types);
        for (int c = 0; c < count; ++c) {
            sinks_[static_cast<size_t>(c)].column = &fetched_.rows.column(c);
        }
    }

    void append(const PGresult* row) {
        for (int c = 0; c < static_cast<int>(sinks_.size()); ++c) {
            const ColumnSink& s = sinks_[static_cast<size_t>(c)];
            // Only an empty cell may be a null: one call less for every other.
            const int length = PQgetlength(row, 0, c);
            if (length == 0 && PQgetisnull(row, 0, c)) {
                // Generic cells keep the type of a null, as the driver gives it.
                if (s.sink == Sink::Time || s.sink == Sink::Bytes) {
                    s.column->append(QVariant(metaTypeOf(s.sink)));
                } else {
                    s.column->appendNull();
                }
                continue;
            }
            const char* text = PQgetvalue(row, 0, c);
            switch (s.sink) {
                case Sink::Int:
                    static_cast<IntColumn*>(s.column)->appendValue(parseNumber<int>(text, length));
                    break;
                case Sink::LargeInt:
                    static_cast<LargeIntColumn*>(s.column)->appendValue(
                        parseNumber<qlonglong>(text, length));
                    break;
                case Sink::Double:
                    static_cast<DoubleColumn*>(s.column)->appendValue(parseDouble(text, length));
                    break;
                case Sink::Bool:
                    static_cast<BoolColumn*>(s.column)->appendValue(text[0] == 't');
                    break;
                case Sink::Date:
                    static_cast<DateColumn*>(s.column)->appendValue(parseDate(text, length));
                    break;
                case Sink::DateTime:
                    static_cast<DateTimeColumn*>(s.column)->appendValue(
                        parseTimestamp(text, length));
                    break;
                case Sink::Text:
                    appendText(*static_cast<TextColumn*>(s.column), QByteArrayView(text, length));
                    break;
                case Sink::Time:
                    s.column->append(
                        QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate));
                    break;
                case Sink::Bytes: {
                    size_t size = 0;
                    unsigned char* bytes =
                        PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
                    s.column->append(
                        QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)));
                    PQfreemem(bytes);
                    break;
                }
            }
        }
    }

    FetchedRows finish() {
        fetched_.rows.finish();
        return std::move(fetched_);
    }

private:
    void appendText(TextColumn& column, QByteArrayView bytes) const {
        // Bytes the server did not check (a database without an encoding) are read as the
        // driver reads them: what is not UTF-8 becomes replacement characters.
        if (check_ && !isValidUtf8(bytes)) {
            column.appendUtf8(QString::fromUtf8(bytes).toUtf8());
            return;
        }
        column.appendUtf8(bytes);
    }

    FetchedRows fetched_;
    std::vector<ColumnSink> sinks_;
    bool check_;
};

QSqlError errorOf(const PGresult* result, PGconn* conn) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    return QSqlError(QStringLiteral("Unable to fetch the rows"), QString::fromUtf8(message),
                     QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

// The rest of a statement's results, so the connection is free for the next one.
void drain(PGconn* conn) {
    while (PGresult* r = PQgetResult(conn)) {
        PQclear(r);
    }
}

class PgRowFetch final : public RowFetch {
public:
    FetchedRows fetch(Session& s, const FetchRequest& request) const override {
        s.requireConnected();
        PGconn* conn = connectionOf(s);
        // A statement of the driver still running is the driver's to finish.
        if (!conn || PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
            return generic().fetch(s, request);
        }
        const SqlScanner::Bound bound =
            s.dialect().scanner().bindParameters(request.sql, SqlScanner::Placeholders::Numbered);
        Params params;
        for (const Bind& b : request.binds(bound.names)) {
            if (!params.add(b.value)) {
                return generic().fetch(s, request);
            }
        }
        const QByteArray text = bound.text.toUtf8();
        if (!PQsendQueryParams(conn, text.constData(), params.count(), params.types(),
                               params.values(), params.lengths(), params.formats(), 0)) {
            const QSqlError error = errorOf(nullptr, conn);
            drain(conn);
            s.fail(error, ErrorContext::Query);
        }
        PQsetSingleRowMode(conn);
        const char* encoding = PQparameterStatus(conn, "server_encoding");
        const bool checkText = !encoding || qstrcmp(encoding, "UTF8") != 0 ||
                               qstrcmp(pg_encoding_to_char(PQclientEncoding(conn)), "UTF8") != 0;
        std::unique_ptr<Loader> loader;
        bool rows = false;
        while (Result r{PQgetResult(conn)}) {
            switch (PQresultStatus(r.get())) {
                case PGRES_SINGLE_TUPLE:
                    if (!loader) {
                        loader = std::make_unique<Loader>(r.get(), s, checkText);
                    }
                    loader->append(r.get());
                    break;
                case PGRES_TUPLES_OK:
                    // The end of the rows; with none before it, it names the columns.
                    if (!loader) {
                        loader = std::make_unique<Loader>(r.get(), s, checkText);
                    }
                    rows = true;
                    break;
                case PGRES_COMMAND_OK:
                case PGRES_EMPTY_QUERY:
                    break;
                default: {
                    const QSqlError error = errorOf(r.get(), conn);
                    r.reset();
                    drain(conn);
                    s.fail(error, ErrorContext::Query);
                }
            }
        }
        if (PQstatus(conn) != CONNECTION_OK) {
            s.fail(errorOf(nullptr, conn), ErrorContext::Query);
        }
        if (!rows) {
            s.raise(Error(ora::kNone, QStringLiteral("%1 returns no rows").arg(request.what)));
        }
        return loader->finish();
    }
};

}  // namespace

bool fetchesThroughLibpq(const Session& session) {
    return session.connected() && connectionOf(session) != nullptr;
}

const RowFetch& pgRowFetch() {
    static const PgRowFetch fetch;
    return fetch;
}

}  // namespace db
