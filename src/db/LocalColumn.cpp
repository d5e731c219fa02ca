// The typed columns of local rows.
#include "db/LocalColumn.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db {

namespace {

// Arena blocks are sized between these two, in bytes. A new block is a quarter of the bytes used
// so far: it stays at 16 KiB until 64 KiB are in use and stops growing at 1 MiB once 4 MiB are.
constexpr qsizetype kFirstBlock = 16 * 1024;
constexpr qsizetype kLargestBlock = 1024 * 1024;
// Past this many distinct texts a column is taken for one of names, and stops looking.
constexpr size_t kMaxShared = 32;

// UTF-8 in the order of UTF-16 code units: byte order is code point order, which differs
// from UTF-16 order only between characters past U+FFFF (surrogates, D800-DFFF) and those
// of U+E000-U+FFFF. Both texts are valid UTF-8.
int compareUtf8AsUtf16(QByteArrayView x, QByteArrayView y) {
    const qsizetype n = std::min(x.size(), y.size());
    const auto* a = reinterpret_cast<const unsigned char*>(x.data());
    const auto* b = reinterpret_cast<const unsigned char*>(y.data());
    // The first differing byte decides. Before it both texts hold the same bytes, so at that
    // position either both bytes start a character or both continue one.
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const bool leads = (a[i] & 0xC0) != 0x80 && (b[i] & 0xC0) != 0x80;
        const bool aAstral = a[i] >= 0xF0;
        const bool bAstral = b[i] >= 0xF0;
        const bool aHigh = a[i] == 0xEE || a[i] == 0xEF;
        const bool bHigh = b[i] == 0xEE || b[i] == 0xEF;
        // Here byte order and UTF-16 order disagree. U+1F600 (F0 9F 98 80) against U+FF01 (EF BC
        // 81): the byte F0 is larger, but in UTF-16 the surrogate D83D is below FF01, so the
        // astral character must come first and the result is -1.
        if (leads && ((aAstral && bHigh) || (aHigh && bAstral))) {
            return aAstral ? -1 : 1;
        }
        return a[i] < b[i] ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// One comparison over a whole array; the operator is fixed outside the loop.
template <typename Value, typename Compare>
void compareAll(const std::vector<Value>& values, const NullMask& nulls, std::uint8_t* out,
                Compare compare) {
    // Plain pointers: the bytes written could alias the vector's own fields otherwise.
    const Value* v = values.data();
    const size_t n = values.size();
    for (size_t r = 0; r < n; ++r) {
        out[r] = compare(v[r]) ? 1 : 0;
    }
    // Null rows hold a placeholder value, so the first loop gave them an arbitrary 0 or 1. This
    // pass overwrites it with 2 (unknown), and costs nothing for a column that never had a null.
    for (size_t r = 0; nulls.any() && r < n; ++r) {
        if (nulls.test(static_cast<qsizetype>(r))) {
            out[r] = 2;
        }
    }
}

// Cells lie back to back in the arena with no alignment, so the length is copied out rather than
// read through an integer pointer.
std::uint32_t lengthAt(const char* cell) {
    std::uint32_t length = 0;
    std::memcpy(&length, cell, sizeof length);
    return length;
}

}  // namespace

// --- shared helpers ----------------------------------------------------------------------

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII eight at a time.
        while (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            // One top bit set in the eight bytes means a non-ASCII character is among them. The
            // code below then takes one character at a time, and the outer loop tries whole words
            // again after each.
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            p += 8;
        }
        if (p == end) {
            break;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        // The lead byte gives the count of continuation bytes, the smallest code point that needs
        // this length, and the first payload bits. 80-BF (a continuation with no lead), C0, C1 and
        // F5-FF cannot start a character and fall to the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The character takes more + 1 bytes, so a text cut inside it is rejected before p[k] can
        // read past the end. E2 82 with nothing after it has more = 2 and two bytes left, and
        // fails.
        if (end - p <= more) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = cp << 6 | (p[k] & 0x3F);
        }
        // Well-formed bytes can still encode a forbidden value: E0 80 80 gives 0, below the 0x800
        // its length requires (an overlong form), and ED A0 80 gives the surrogate D800.
        // compareUtf8AsUtf16 relies on neither occurring.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        p += more + 1;
    }
    return true;
}

// The common types are read straight from the variant's storage, the rest through QVariant's own
// conversion. When the result is false, out has still been written and must not be used.
bool numberOf(const QVariant& v, double& out) {
    switch (v.typeId()) {
        case QMetaType::Int:
            out = *static_cast<const int*>(v.constData());
            return true;
        case QMetaType::Double:
            out = *static_cast<const double*>(v.constData());
            return true;
        case QMetaType::LongLong:
            // A double is exact only up to 2^53, so larger integers round: 9007199254740993 reads
            // as 9007199254740992.
            out = static_cast<double>(*static_cast<const qlonglong*>(v.constData()));
            return true;
        case QMetaType::Bool:
            out = *static_cast<const bool*>(v.constData()) ? 1 : 0;
            return true;
        case QMetaType::QString: {
            bool ok = false;
            out = static_cast<const QString*>(v.constData())->trimmed().toDouble(&ok);
            return ok;
        }
        default: {
            bool ok = false;
            out = v.toDouble(&ok);
            return ok;
        }
    }
}

// Has to order texts exactly as compareUtf8AsUtf16 does, so that a comparison gives the same
// answer whether a text sits in a TextColumn or in a generic cell.
int compareUtf16(QStringView x, QStringView y) {
    // Inlined: names mostly differ in their first characters, and the library call costs
    // more than the comparison then.
    const QChar* a = x.data();
    const QChar* b = y.data();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i].unicode() < b[i].unicode() ? -1 : 1;
        }
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// --- LocalColumn -------------------------------------------------------------------------

bool LocalColumn::number(qsizetype row, double& out) const {
    return numberOf(value(row), out);
}

int LocalColumn::compareText(qsizetype row, const TextKey& key) const {
    return compareUtf16(value(row).toString(), key.text);
}

bool LocalColumn::isText(qsizetype) const {
    return false;
}

void LocalColumn::compareNumbers(int op, double number, std::uint8_t* out) const {
    for (qsizetype r = 0; r < size(); ++r) {
        double value = 0;
        out[r] = isNull(r) || !this->number(r, value) || std::isnan(value)
                     ? 2
                     : (applyComparison(op, value, number) ? 1 : 0);
    }
}

// The plain version asks the change for each row. On a refusal the rows before i keep their new
// values and row i is untouched, so the index returned is where a caller can resume after moving
// to generic cells.
qsizetype LocalColumn::changeRows(const int* rows, qsizetype count, const Change& change) {
    for (qsizetype i = 0; i < count; ++i) {
        if (!set(rows[i], change(value(rows[i])))) {
            return i;
        }
    }
    return count;
}

std::unique_ptr<LocalColumn> LocalColumn::variantCopy() const {
    auto copy = makeVariant();
    copy->reserve(size());
    for (qsizetype r = 0; r < size(); ++r) {
        // The result needs no check, as a generic column takes any value. Nulls go over as value()
        // gives them, still carrying the type of this column.
        copy->append(value(r));
    }
    return copy;
}

std::unique_ptr<LocalColumn> LocalColumn::make(QMetaType type) {
    // Only the exact types listed get a plain array. A related type such as an unsigned integer is
    // not widened but goes to generic cells.
    switch (type.id()) {
        case QMetaType::Int:
            return std::make_unique<IntColumn>();
        case QMetaType::LongLong:
            return std::make_unique<LargeIntColumn>();
        case QMetaType::Double:
            return std::make_unique<DoubleColumn>();
        case QMetaType::Bool:
            return std::make_unique<BoolColumn>();
        case QMetaType::QDate:
            return std::make_unique<DateColumn>();
        case QMetaType::QDateTime:
            return std::make_unique<DateTimeColumn>();
        case QMetaType::QString:
            return std::make_unique<TextColumn>();
        default:
            return makeVariant();
    }
}

std::unique_ptr<LocalColumn> LocalColumn::makeVariant() {
    return std::make_unique<VariantColumn>();
}

// --- NullMask ----------------------------------------------------------------------------

void NullMask::set(qsizetype row, bool null) {
    // Row 70 is bit 6 of word 1. Clearing a bit beyond the mask leaves it as it is, so a column
    // without nulls never allocates one.
    const size_t word = static_cast<size_t>(row) >> 6;
    if (bits_.size() <= word) {
        if (!null) {
            return;
        }
        bits_.resize(word + 1, 0);
    }
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<size_t>(row) & 63);
    bits_[word] = null ? bits_[word] | bit : bits_[word] & ~bit;
}

void NullMask::truncate(qsizetype rows) {
    const size_t words = (static_cast<size_t>(rows) + 63) >> 6;
    if (bits_.size() > words) {
        bits_.resize(words);
    }
    // The last word may be only partly in use: for 70 rows two words stay and the second keeps its
    // low 6 bits. A stale bit above them would turn a later value null, because appending a value
    // writes no bit.
    if (bits_.size() == words && (rows & 63) != 0) {
        bits_.back() &= (std::uint64_t{1} << (rows & 63)) - 1;
    }
}

void NullMask::erase(qsizetype row, qsizetype rows) {
    if (bits_.empty()) {
        return;
    }
    // Moves the bits one by one, so the cost grows with the rows after the erased one. The freed
    // last bit is cleared at the end, again because an append would not reset it.
    for (qsizetype r = row; r + 1 < rows; ++r) {
        set(r, test(r + 1));
    }
    set(rows - 1, false);
}

// --- TypedColumn -------------------------------------------------------------------------

template <typename T>
void TypedColumn<T>::resize(qsizetype rows) {
    // The old count is taken before values_ changes. Shrinking then cuts the mask and skips the
    // loop; growing leaves the mask's rows alone and marks each new one null.
    const qsizetype was = size();
    values_.resize(static_cast<size_t>(rows));
    nulls_.truncate(std::min(was, rows));
    for (qsizetype r = was; r < rows; ++r) {
        nulls_.set(r, true);
    }
}

template <typename T>
void TypedColumn<T>::erase(qsizetype row) {
    // The mask goes first, since it needs the row count from before the erase.
    nulls_.erase(row, size());
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(row));
}

template <typename T>
void TypedColumn<T>::appendNull() {
    // size() is the index of the new row only until the placeholder is added, so the bit is set
    // first.
    nulls_.set(size(), true);
    values_.emplace_back();
}

template <typename T>
bool TypedColumn<T>::append(const QVariant& value) {
    if (value.isNull()) {
        appendNull();
        return true;
    }
    // Types must match exactly and nothing is converted: an int is refused by a qlonglong column.
    // This check is also what makes the cast of constData() below valid.
    if (value.metaType() != metaType()) {
        return false;
    }
    values_.push_back(Stored(*static_cast<const T*>(value.constData())));
    return true;
}

template <typename T>
bool TypedColumn<T>::set(qsizetype row, const QVariant& value) {
    if (value.isNull()) {
        nulls_.set(row, true);
        values_[static_cast<size_t>(row)] = Stored();
        return true;
    }
    if (value.metaType() != metaType()) {
        return false;
    }
    // Unlike append, this has to clear the bit, because the row may have held a null.
    nulls_.set(row, false);
    values_[static_cast<size_t>(row)] = Stored(*static_cast<const T*>(value.constData()));
    return true;
}

template <typename T>
bool TypedColumn<T>::number(qsizetype row, double& out) const {
    // Does not look at the mask: a null cell gives its placeholder (0) and true, so callers test
    // isNull first. Dates take the QVariant route of the base class.
    if constexpr (std::is_arithmetic_v<T>) {
        out = static_cast<double>(values_[static_cast<size_t>(row)]);
        return true;
    } else {
        return LocalColumn::number(row, out);
    }
}

template <typename T>
void TypedColumn<T>::compareNumbers(int op, double number, std::uint8_t* out) const {
    if constexpr (std::is_arithmetic_v<T>) {
        // The operator a constant of each loop, so that the loop holds no switch.
        const auto against = [&](auto fixed) {
            // The operator arrives as a type, so applyComparison's switch is settled at compile
            // time and each of the six loops does a single comparison.
            compareAll(values_, nulls_, out, [number](Stored v) {
                return applyComparison(decltype(fixed)::value, static_cast<double>(v), number);
            });
        };
        switch (op) {
            case 0:
                against(std::integral_constant<int, 0>());
                break;
            case 1:
                against(std::integral_constant<int, 1>());
                break;
            case 2:
                against(std::integral_constant<int, 2>());
                break;
            case 3:
                against(std::integral_constant<int, 3>());
                break;
            case 4:
                against(std::integral_constant<int, 4>());
                break;
            default:
                against(std::integral_constant<int, 5>());
                break;
        }
        // The operators built by negation (<>, <= and >=) give 1 for NaN in the loops above, so
        // such rows are set to unknown afterwards.
        if constexpr (std::is_floating_point_v<T>) {
            const T* v = values_.data();
            const size_t n = values_.size();
            for (size_t r = 0; r < n; ++r) {
                if (std::isnan(v[r])) {
                    out[r] = 2;
                }
            }
        }
    } else {
        LocalColumn::compareNumbers(op, number, out);
    }
}

template <typename T>
qsizetype TypedColumn<T>::changeRows(const int* rows, qsizetype count, const Change& change) {
    // The change is a function of the old value, and a column of marks holds two values:
    // the answers for the last few values are kept, so most rows cost no QVariant at all.
    struct Answer {
        bool wasNull;
        Stored was;
        bool null;
        Stored value;
    };
    // Holds the first four distinct old values met and never replaces them; a fifth is asked for
    // anew on each row. A boolean column with true, false and null calls the change three times at
    // most, however many rows it has.
    Answer answers[4];
    int known = 0;
    const QMetaType type = QMetaType::fromType<T>();
    for (qsizetype i = 0; i < count; ++i) {
        const auto r = static_cast<size_t>(rows[i]);
        const bool wasNull = nulls_.test(rows[i]);
        const Answer* answer = nullptr;
        for (int k = 0; k < known && !answer; ++k) {
            // Two nulls match whatever their placeholders hold; otherwise the stored values must
            // be equal.
            if (answers[k].wasNull == wasNull && (wasNull || answers[k].was == values_[r])) {
                answer = &answers[k];
            }
        }
        if (!answer) {
            const QVariant next = change(wasNull ? QVariant(type) : QVariant(T(values_[r])));
            const bool null = !next.isValid() || next.isNull();
            // Checked before anything is written, so the refused row keeps its old value and i
            // counts exactly the rows already changed.
            if (!null && next.metaType() != type) {
                return i;
            }
            // Copies the old value before the row is overwritten below, as it is the key for later
            // rows.
            const Answer made{wasNull, values_[r], null,
                              null ? Stored() : Stored(*static_cast<const T*>(next.constData()))};
            if (known < 4) {
                answers[known++] = made;
            }
            nulls_.set(rows[i], made.null);
            values_[r] = made.value;
            continue;
        }
        // The mask is touched only when a row changes between null and not null, which spares most
        // rows a write.
        if (answer->null != wasNull) {
            nulls_.set(rows[i], answer->null);
        }
        values_[r] = answer->value;
    }
    return count;
}

// The member templates are defined in this source file, so a type is usable elsewhere only if it
// is instantiated here. A new alias in the header needs a line here, and a case in make() to be
// chosen.
template class TypedColumn<int>;
template class TypedColumn<qlonglong>;
template class TypedColumn<double>;
template class TypedColumn<bool>;
template class TypedColumn<QDate>;
template class TypedColumn<QDateTime>;

// --- TextColumn --------------------------------------------------------------------------

TextColumn::TextColumn() = default;
TextColumn::~TextColumn() = default;

// Writes a cell as a 4-byte length followed by the bytes, with no terminator: "abc" takes 7 bytes.
// The length is 32 bits wide, which bounds a single text.
const char* TextColumn::copyIntoArena(QByteArrayView utf8) {
    const qsizetype need = static_cast<qsizetype>(sizeof(std::uint32_t)) + utf8.size();
    if (need > room_) {
        // Blocks grow with the column, so a short list stays small and a long one does not
        // ask the allocator for every name.
        const qsizetype next = std::min(kLargestBlock, std::max(kFirstBlock, arenaBytes_ / 4));
        // A text larger than the usual block gets a block of exactly its own size.
        const qsizetype size = std::max(next, need);
        // Not zeroed: every byte is written before it is read.
        blocks_.emplace_back(new char[static_cast<size_t>(size)]);
        // What was left of the previous block is given up. Cells already handed out stay valid,
        // since growing blocks_ moves only the owning pointers and not the memory they own.
        free_ = blocks_.back().get();
        room_ = size;
    }
    char* cell = free_;
    const auto length = static_cast<std::uint32_t>(utf8.size());
    std::memcpy(cell, &length, sizeof length);
    if (!utf8.isEmpty()) {
        std::memcpy(cell + sizeof length, utf8.data(), static_cast<size_t>(utf8.size()));
    }
    free_ += need;
    room_ -= need;
    arenaBytes_ += need;
    return cell;
}

// Returns a cell for the text, either an existing one with the same bytes or a new copy. Because
// rows may share a cell, its bytes must never be changed in place.
const char* TextColumn::store(QByteArrayView utf8) {
    if (!sharing_) {
        return copyIntoArena(utf8);
    }
    // Few texts: a look at each costs less than a hash, the last one found first.
    const auto same = [&](const char* cell) {
        // Lengths are compared first, which settles most mismatches cheaply. The empty check keeps
        // memcmp away from a view whose data pointer may be null.
        return lengthAt(cell) == static_cast<std::uint32_t>(utf8.size()) &&
               (utf8.isEmpty() ||
                std::memcmp(cell + sizeof(std::uint32_t), utf8.data(), size_t(utf8.size())) == 0);
    };
    if (lastShared_ < shared_.size() && same(shared_[lastShared_])) {
        return shared_[lastShared_];
    }
    for (size_t i = 0; i < shared_.size(); ++i) {
        if (same(shared_[i])) {
            lastShared_ = i;
            return shared_[i];
        }
    }
    const char* cell = copyIntoArena(utf8);
    // The 33rd distinct text is still copied, but ends sharing for this column for good. Rows that
    // already share a cell are unaffected, as the list held only pointers into the arena.
    if (shared_.size() < kMaxShared) {
        shared_.push_back(cell);
    } else {
        sharing_ = false;
        shared_ = {};
    }
    return cell;
}

QByteArrayView TextColumn::utf8(qsizetype row) const {
    const char* cell = cells_[static_cast<size_t>(row)];
    // The view points into the arena and lives no longer than the column. A null cell and an empty
    // text both have size 0, so isNull is what tells them apart.
    return cell ? QByteArrayView(cell + sizeof(std::uint32_t), lengthAt(cell)) : QByteArrayView();
}

QVariant TextColumn::value(qsizetype row) const {
    const char* cell = cells_[static_cast<size_t>(row)];
    if (!cell) {
        return QVariant(metaType());
    }
    return QString::fromUtf8(cell + sizeof(std::uint32_t), lengthAt(cell));
}

bool TextColumn::append(const QVariant& value) {
    if (value.isNull()) {
        appendNull();
        return true;
    }
    if (value.typeId() != QMetaType::QString) {
        return false;
    }
    appendUtf8(static_cast<const QString*>(value.constData())->toUtf8());
    return true;
}

bool TextColumn::set(qsizetype row, const QVariant& value) {
    if (value.isNull()) {
        // Only this row's pointer is dropped; the bytes stay, since other rows or shared_ may
        // still point at them.
        cells_[static_cast<size_t>(row)] = nullptr;
        return true;
    }
    if (value.typeId() != QMetaType::QString) {
        return false;
    }
    // The old text stays in the arena until the column goes: edits are few.
    cells_[static_cast<size_t>(row)] =
        store(static_cast<const QString*>(value.constData())->toUtf8());
    return true;
}

bool TextColumn::number(qsizetype row, double& out) const {
    bool ok = false;
    // Trims as numberOf does, so a text reads as the same number in either kind of column. A null
    // cell gives an empty text and therefore false.
    out = QString::fromUtf8(utf8(row)).trimmed().toDouble(&ok);
    return ok;
}

int TextColumn::compareText(qsizetype row, const TextKey& key) const {
    // The key carries its UTF-8 form ready, so no row is converted or allocates here. A null row
    // would compare as an empty text.
    return compareUtf8AsUtf16(utf8(row), key.utf8);
}

// --- VariantColumn -----------------------------------------------------------------------

bool VariantColumn::isNull(qsizetype row) const {
    const QVariant& v = cells_[static_cast<size_t>(row)];
    // appendNull and resize leave invalid variants, while variantCopy brings over nulls that have
    // a type; both count as null.
    return !v.isValid() || v.isNull();
}

bool VariantColumn::isText(qsizetype row) const {
    // Answered cell by cell, as one generic column can mix texts with numbers and dates.
    return cells_[static_cast<size_t>(row)].typeId() == QMetaType::QString;
}

int VariantColumn::compareText(qsizetype row, const TextKey& key) const {
    const QVariant& v = cells_[static_cast<size_t>(row)];
    if (v.typeId() == QMetaType::QString) {
        return compareUtf16(*static_cast<const QString*>(v.constData()), key.text);
    }
    // Other types compare by their text form, so the number 42 sorts before "5" because '4' is
    // below '5'.
    return compareUtf16(v.toString(), key.text);
}

}  // namespace db
