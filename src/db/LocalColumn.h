// One column of local rows in the form its values take: numbers and dates as plain arrays
// with a mask of nulls, texts as UTF-8 in an arena of their own (a text that recurs is kept
// once), anything else as QVariant cells. Values are made for a caller only when asked.
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace db {

// "x op y" for the comparisons of the local filter: op 0 =, 1 <>, 2 <, 3 >, 4 <=, 5 >=;
// only == and < of the type are used.
template <typename T>
bool applyComparison(int op, const T& x, const T& y) {
    switch (op) {
        case 0:
            return x == y;
        case 1:
            return !(x == y);
        case 2:
            return x < y;
        case 3:
            return y < x;
        case 4:
            return !(y < x);
        default:
            return !(x < y);
    }
}

// A text literal compared against cells, in both forms so that neither side converts per row.
struct TextKey {
    TextKey() = default;
    explicit TextKey(QString value) : text(std::move(value)), utf8(text.toUtf8()) {}
    QString text;
    QByteArray utf8;
};

class LocalColumn {
public:
    virtual ~LocalColumn() = default;

    // The type of its values (for nulls as well).
    virtual QMetaType metaType() const = 0;
    virtual qsizetype size() const = 0;
    virtual void reserve(qsizetype rows) = 0;
    // Pads with nulls or cuts to the count.
    virtual void resize(qsizetype rows) = 0;
    virtual void erase(qsizetype row) = 0;

    virtual bool isNull(qsizetype row) const = 0;
    virtual QVariant value(qsizetype row) const = 0;
    virtual void appendNull() = 0;
    // False when the column cannot hold the value as its type: the caller moves the column
    // into generic cells (variantCopy) first.
    virtual bool append(const QVariant& value) = 0;
    virtual bool set(qsizetype row, const QVariant& value) = 0;

    // For the local filter, without making a QVariant where the column can help it.
    // A non-null cell as a number (false: none); texts read as numbers.
    virtual bool number(qsizetype row, double& out) const;
    // A non-null cell against a text: < 0, 0, > 0 in the order of QString's comparison
    // (UTF-16 code units). Only called for text columns and generic cells.
    virtual int compareText(qsizetype row, const TextKey& key) const;
    virtual bool isText(qsizetype row) const;
    // A whole column against a number: out[r] is 0 (false), 1 (true) or 2 (unknown: a null
    // or no number) for "cell op number", op 0 =, 1 <>, 2 <, 3 >, 4 <=, 5 >=.
    virtual void compareNumbers(int op, double number, std::uint8_t* out) const;
    // Changes the cells of the rows given, in that order, to what the function makes of each
    // old value (asked once for many rows of one value); stops before the first new value
    // the column cannot hold as its type. Gives the number of rows changed.
    using Change = std::function<QVariant(const QVariant&)>;
    virtual qsizetype changeRows(const int* rows, qsizetype count, const Change& change);

    // Every cell as a QVariant, for a column that must take values of other types.
    std::unique_ptr<LocalColumn> variantCopy() const;

    // A column for values of the type; an unknown type gives generic cells.
    static std::unique_ptr<LocalColumn> make(QMetaType type);
    // Generic cells only.
    static std::unique_ptr<LocalColumn> makeVariant();
};

// Which cells of a column are null: one bit a row, kept only once there is a null.
class NullMask {
public:
    bool test(qsizetype row) const {
        return !bits_.empty() &&
               (bits_[static_cast<size_t>(row) >> 6] >> (static_cast<size_t>(row) & 63) & 1) != 0;
    }
    // Rows past the column's end are never null, so appending needs no bit.
    void set(qsizetype row, bool null);
    // Drops the rows from the count on.
    void truncate(qsizetype rows);
    // Row goes; the rows after it move up (rows: the count before).
    void erase(qsizetype row, qsizetype rows);
    bool any() const { return !bits_.empty(); }

private:
    std::vector<std::uint64_t> bits_;
};

// Numbers, booleans, dates and date-times as a plain array of their own type.
template <typename T>
class TypedColumn final : public LocalColumn {
public:
    QMetaType metaType() const override { return QMetaType::fromType<T>(); }
    qsizetype size() const override { return static_cast<qsizetype>(values_.size()); }
    void reserve(qsizetype rows) override { values_.reserve(static_cast<size_t>(rows)); }
    void resize(qsizetype rows) override;
    void erase(qsizetype row) override;

    bool isNull(qsizetype row) const override { return nulls_.test(row); }
    QVariant value(qsizetype row) const override {
        // The type's own constructor: fromValue would copy through the meta type.
        return nulls_.test(row) ? QVariant(metaType())
                                : QVariant(T(values_[static_cast<size_t>(row)]));
    }
    void appendNull() override;
    bool append(const QVariant& value) override;
    bool set(qsizetype row, const QVariant& value) override;
    bool number(qsizetype row, double& out) const override;
    void compareNumbers(int op, double number, std::uint8_t* out) const override;
    qsizetype changeRows(const int* rows, qsizetype count, const Change& change) override;

    // The loaders' way in: no QVariant per cell.
    void appendValue(const T& value) { values_.push_back(Stored(value)); }
    T at(qsizetype row) const { return T(values_[static_cast<size_t>(row)]); }

private:
    // Booleans a byte each, so that every column is a plain array.
    using Stored = std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>;
    std::vector<Stored> values_;
    NullMask nulls_;
};

using IntColumn = TypedColumn<int>;
using LargeIntColumn = TypedColumn<qlonglong>;
using DoubleColumn = TypedColumn<double>;
using BoolColumn = TypedColumn<bool>;
using DateColumn = TypedColumn<QDate>;
using DateTimeColumn = TypedColumn<QDateTime>;

// Texts as UTF-8 in blocks of one arena; a cell points at its length and bytes (null: no
// pointer). While a column has few distinct texts, a text that recurs points at its first
// copy, so a column of a handful of names costs a pointer a row.
class TextColumn final : public LocalColumn {
public:
    TextColumn();
    ~TextColumn() override;
    TextColumn(const TextColumn&) = delete;
    TextColumn& operator=(const TextColumn&) = delete;

    QMetaType metaType() const override { return QMetaType::fromType<QString>(); }
    qsizetype size() const override { return static_cast<qsizetype>(cells_.size()); }
    void reserve(qsizetype rows) override { cells_.reserve(static_cast<size_t>(rows)); }
    void resize(qsizetype rows) override { cells_.resize(static_cast<size_t>(rows), nullptr); }
    void erase(qsizetype row) override {
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(row));
    }

    bool isNull(qsizetype row) const override {
        return cells_[static_cast<size_t>(row)] == nullptr;
    }
    QVariant value(qsizetype row) const override;
    void appendNull() override { cells_.push_back(nullptr); }
    bool append(const QVariant& value) override;
    bool set(qsizetype row, const QVariant& value) override;
    bool number(qsizetype row, double& out) const override;
    int compareText(qsizetype row, const TextKey& key) const override;
    bool isText(qsizetype) const override { return true; }

    // Bytes that are valid UTF-8 (the loaders check what they cannot trust).
    void appendUtf8(QByteArrayView utf8) { cells_.push_back(store(utf8)); }
    QByteArrayView utf8(qsizetype row) const;

    // How many bytes the arena holds (for the benchmarks and tests).
    qsizetype arenaBytes() const { return arenaBytes_; }

private:
    const char* store(QByteArrayView utf8);
    const char* copyIntoArena(QByteArrayView utf8);

    std::vector<const char*> cells_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    qsizetype room_ = 0;
    qsizetype arenaBytes_ = 0;
    // The distinct texts seen so far, while there are few; dropped for good past the limit.
    std::vector<const char*> shared_;
    size_t lastShared_ = 0;
    bool sharing_ = true;
};

// Whether the bytes are UTF-8 as the server sends it.
bool isValidUtf8(QByteArrayView bytes);

// A value read as a number, when it is one (texts trimmed, as the filter reads them).
bool numberOf(const QVariant& value, double& out);
// Binary UTF-16 order, as QString's operators compare: < 0, 0, > 0.
int compareUtf16(QStringView x, QStringView y);

// Any QVariant a cell: calculated fields, types without a column of their own, and columns
// whose values an edit gave another type.
class VariantColumn final : public LocalColumn {
public:
    QMetaType metaType() const override { return QMetaType(); }
    qsizetype size() const override { return static_cast<qsizetype>(cells_.size()); }
    void reserve(qsizetype rows) override { cells_.reserve(static_cast<size_t>(rows)); }
    void resize(qsizetype rows) override { cells_.resize(static_cast<size_t>(rows)); }
    void erase(qsizetype row) override {
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(row));
    }

    bool isNull(qsizetype row) const override;
    QVariant value(qsizetype row) const override { return cells_[static_cast<size_t>(row)]; }
    void appendNull() override { cells_.emplace_back(); }
    bool append(const QVariant& value) override {
        cells_.push_back(value);
        return true;
    }
    bool set(qsizetype row, const QVariant& value) override {
        cells_[static_cast<size_t>(row)] = value;
        return true;
    }
    int compareText(qsizetype row, const TextKey& key) const override;
    bool isText(qsizetype row) const override;

private:
    std::vector<QVariant> cells_;
};

}  // namespace db
