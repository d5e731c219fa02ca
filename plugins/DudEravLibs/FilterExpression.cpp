// Rendering conditions into filter text with checked literals, and a small reader for the
// texts rendered here.
#include "FilterExpression.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <array>

#include "ToolFields.h"

namespace duderav {

using gridtools::FieldType;
using gridtools::IDataSet;

namespace {

constexpr std::array<std::pair<FilterOp, const char*>, 6> kComparisons = {{
    {FilterOp::Equal, "="},
    {FilterOp::NotEqual, "<>"},
    {FilterOp::Less, "<"},
    {FilterOp::Greater, ">"},
    {FilterOp::LessEqual, "<="},
    {FilterOp::GreaterEqual, ">="},
}};

QString symbolOf(FilterOp op) {
    for (const auto& [known, symbol] : kComparisons) {
        if (known == op) {
            return QLatin1String(symbol);
        }
    }
    return {};
}

std::optional<QString> numberLiteral(QString value) {
    value.remove(QLatin1Char(' ')).remove(QChar(0x00A0));  // digit groups
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch match = number.match(value);
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0)) {
        return std::nullopt;
    }
    QString literal = match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
    literal += match.capturedLength(2) > 0 ? match.captured(2) : QStringLiteral("0");
    if (match.capturedLength(3) > 0) {
        literal += QLatin1Char('.') + match.captured(3);
    }
    return literal;
}

std::optional<QString> booleanLiteral(const QString& value) {
    static const QStringList yes = {QStringLiteral("1"),     QStringLiteral("yes"),
                                    QStringLiteral("y"),     QStringLiteral("true"),
                                    QStringLiteral("да"),    QStringLiteral("д"),
                                    QStringLiteral("истина")};
    static const QStringList no = {
        QStringLiteral("0"),   QStringLiteral("no"), QStringLiteral("n"),   QStringLiteral("false"),
        QStringLiteral("нет"), QStringLiteral("н"),  QStringLiteral("ложь")};
    const QString word = value.trimmed().toLower();
    if (yes.contains(word)) {
        return QStringLiteral("1");
    }
    if (no.contains(word)) {
        return QStringLiteral("0");
    }
    return std::nullopt;
}

QDate dateOf(const QString& value) {
    for (const char* format : {"yyyy-MM-dd", "d.M.yyyy", "d/M/yyyy"}) {
        const QDate date = QDate::fromString(value, QLatin1String(format));
        // The literal has a four-digit year; another year could not be read back.
        if (date.isValid() && date.year() >= 1 && date.year() <= 9999) {
            return date;
        }
    }
    return {};
}

QTime timeOf(const QString& value) {
    for (const char* format : {"H:mm:ss", "H:mm"}) {
        const QTime time = QTime::fromString(value, QLatin1String(format));
        if (time.isValid()) {
            return time;
        }
    }
    return {};
}

std::optional<QString> dateTimeLiteral(FieldType type, const QString& value) {
    const QString text = value.trimmed();
    if (type == FieldType::Date) {
        const QDate date = dateOf(text);
        return date.isValid() ? std::optional(FilterExpression::quoted(date.toString(Qt::ISODate)))
                              : std::nullopt;
    }
    if (type == FieldType::Time) {
        const QTime time = timeOf(text);
        return time.isValid() ? std::optional(FilterExpression::quoted(time.toString(Qt::ISODate)))
                              : std::nullopt;
    }
    static const QRegularExpression separator(QStringLiteral("[ T]+"));
    const QStringList parts = text.split(separator, Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2) {
        return std::nullopt;
    }
    const QDate date = dateOf(parts[0]);
    const QTime time = parts.size() == 2 ? timeOf(parts[1]) : QTime(0, 0);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return FilterExpression::quoted(
        QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The literal for a value of a field of that type, or the text of the error.
std::optional<QString> literalOf(FieldType type, const QString& value) {
    switch (type) {
        case FieldType::Integer:
        case FieldType::Float:
            return numberLiteral(value);
        case FieldType::Boolean:
            return booleanLiteral(value);
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return dateTimeLiteral(type, value);
        default:
            return FilterExpression::quoted(value);
    }
}

Text errorOf(FieldType type) {
    switch (type) {
        case FieldType::Boolean:
            return Text::FilterNeedBoolean;
        case FieldType::Date:
            return Text::FilterNeedDate;
        case FieldType::Time:
            return Text::FilterNeedTime;
        case FieldType::DateTime:
            return Text::FilterNeedDateTime;
        default:
            return Text::FilterNeedNumber;
    }
}

// Why a value does not fit its field, when it does not. A number must be one the local
// filter can read, or it would be refused only after the dialog has closed.
std::optional<Text> refusalOf(FieldType type, const std::optional<QString>& literal) {
    if (!literal) {
        return errorOf(type);
    }
    bool ok = true;
    if (type == FieldType::Integer || type == FieldType::Float) {
        literal->toDouble(&ok);  // false on overflow and on underflow
    }
    return ok ? std::nullopt : std::optional(Text::FilterNumberOutOfRange);
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// A field as the filter language names it: plain when it is an identifier and no word of
// the language, else in brackets.
QString nameOf(const QString& name) {
    static const QStringList words = {QStringLiteral("AND"), QStringLiteral("OR"),
                                      QStringLiteral("NOT"), QStringLiteral("IS"),
                                      QStringLiteral("NULL")};
    const bool plain = !name.isEmpty() &&
                       (name.front().isLetter() || name.front() == QLatin1Char('_')) &&
                       std::all_of(name.begin(), name.end(), isNameChar) &&
                       !words.contains(name, Qt::CaseInsensitive);
    return plain ? name : QLatin1Char('[') + name + QLatin1Char(']');
}

// The reader's tokens. Names allow the characters of database column names.
struct Token {
    enum Kind { Name, Bracketed, Number, String, Operator, Open, Close, End, Bad } kind = End;
    QString text;
};

class Tokens {
public:
    explicit Tokens(const QString& text) : text_(text) {}

    Token next() {
        while (pos_ < text_.size() && text_[pos_].isSpace()) {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            return {Token::End, {}};
        }
        const QChar c = text_[pos_];
        if (c.isLetter() || c == QLatin1Char('_')) {
            return take(Token::Name, isNameChar);
        }
        if (c == QLatin1Char('[')) {
            const qsizetype close = text_.indexOf(QLatin1Char(']'), pos_ + 1);
            if (close < 0) {
                return {Token::Bad, {}};
            }
            const QString name = text_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            return {Token::Bracketed, name};
        }
        if (c.isDigit() ||
            (c == QLatin1Char('-') && pos_ + 1 < text_.size() && text_[pos_ + 1].isDigit())) {
            const qsizetype start = pos_++;
            while (pos_ < text_.size() &&
                   (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.'))) {
                ++pos_;
            }
            return {Token::Number, text_.mid(start, pos_ - start)};
        }
        if (c == QLatin1Char('\'')) {
            return quotedString();
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            ++pos_;
            return {c == QLatin1Char('(') ? Token::Open : Token::Close, QString(c)};
        }
        for (const char* op : {"<=", ">=", "<>", "=", "<", ">"}) {
            const QLatin1String symbol(op);
            if (QStringView(text_).mid(pos_).startsWith(symbol)) {
                pos_ += symbol.size();
                return {Token::Operator, symbol};
            }
        }
        return {Token::Bad, QString(c)};
    }

private:
    template <typename Accept>
    Token take(Token::Kind kind, Accept accept) {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && accept(text_[pos_])) {
            ++pos_;
        }
        return {kind, text_.mid(start, pos_ - start)};
    }

    Token quotedString() {
        QString value;
        ++pos_;
        while (pos_ < text_.size()) {
            if (text_[pos_] == QLatin1Char('\'')) {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return {Token::String, value};
            }
            value += text_[pos_++];
        }
        return {Token::Bad, value};  // unterminated
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

bool isWord(const Token& token, const char* word) {
    return token.kind == Token::Name &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

class Reader {
public:
    Reader(const IDataSet& dataSet, const QString& text, const std::vector<int>& fields)
        : dataSet_(dataSet), tokens_(text), fields_(fields) {
        advance();
    }

    std::optional<FilterSpec> read() {
        FilterSpec wanted;
        if (token_.kind == Token::End) {
            return wanted;
        }
        std::optional<bool> any;
        while (true) {
            const auto condition = readCondition();
            if (!condition) {
                return std::nullopt;
            }
            wanted.conditions.push_back(*condition);
            if (token_.kind == Token::End) {
                break;
            }
            const bool isOr = isWord(token_, "OR");
            if (!isOr && !isWord(token_, "AND")) {
                return std::nullopt;
            }
            if (any && *any != isOr) {
                return std::nullopt;  // mixed AND and OR: not one of ours
            }
            any = isOr;
            advance();
        }
        wanted.any = any.value_or(false);
        return wanted;
    }

private:
    void advance() { token_ = tokens_.next(); }

    bool expect(Token::Kind kind) {
        if (token_.kind != kind) {
            return false;
        }
        advance();
        return true;
    }

    bool expectWord(const char* word) {
        if (!isWord(token_, word)) {
            return false;
        }
        advance();
        return true;
    }

    std::optional<int> readField() {
        if (token_.kind != Token::Name && token_.kind != Token::Bracketed) {
            return std::nullopt;
        }
        const auto match = std::find_if(fields_.begin(), fields_.end(), [&](int field) {
            return dataSet_.fieldName(field).compare(token_.text, Qt::CaseInsensitive) == 0;
        });
        if (match == fields_.end()) {
            return std::nullopt;
        }
        advance();
        return *match;
    }

    std::optional<FilterCondition> readCondition() {
        FilterCondition condition;
        if (isWord(token_, "NOT")) {
            advance();
            const bool open = expect(Token::Open);
            const auto field = readField();
            if (!open || !field || !expectWord("IS") || !expectWord("NULL") ||
                !expect(Token::Close)) {
                return std::nullopt;
            }
            condition.field = *field;
            condition.op = FilterOp::IsNotEmpty;
            return condition;
        }
        const auto field = readField();
        if (!field) {
            return std::nullopt;
        }
        condition.field = *field;
        if (isWord(token_, "IS")) {
            advance();
            if (!expectWord("NULL")) {
                return std::nullopt;
            }
            condition.op = FilterOp::IsEmpty;
            return condition;
        }
        if (token_.kind != Token::Operator) {
            return std::nullopt;
        }
        for (const auto& [op, symbol] : kComparisons) {
            if (token_.text == QLatin1String(symbol)) {
                condition.op = op;
            }
        }
        advance();
        if (token_.kind != Token::Number && token_.kind != Token::String) {
            return std::nullopt;
        }
        condition.value = token_.text;
        advance();
        return condition;
    }

    const IDataSet& dataSet_;
    Tokens tokens_;
    const std::vector<int>& fields_;
    Token token_;
};

}  // namespace

bool FilterCondition::complete() const {
    return field >= 0 &&
           (op == FilterOp::IsEmpty || op == FilterOp::IsNotEmpty || !value.trimmed().isEmpty());
}

QString FilterExpression::quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

FilterExpression::Rendered FilterExpression::render(const IDataSet& dataSet,
                                                    const FilterSpec& wanted,
                                                    const ToolTexts& texts) {
    QStringList parts;
    for (std::size_t i = 0; i < wanted.conditions.size(); ++i) {
        const FilterCondition& condition = wanted.conditions[i];
        if (!condition.complete()) {
            continue;
        }
        const QString name = nameOf(dataSet.fieldName(condition.field));
        if (condition.op == FilterOp::IsEmpty) {
            parts << name + QStringLiteral(" IS NULL");
            continue;
        }
        if (condition.op == FilterOp::IsNotEmpty) {
            parts << QStringLiteral("NOT (") + name + QStringLiteral(" IS NULL)");
            continue;
        }
        const FieldType type = dataSet.fieldType(condition.field);
        const auto literal = literalOf(type, condition.value);
        if (const auto refusal = refusalOf(type, literal)) {
            return {{},
                    texts(*refusal).arg(ToolFields::label(dataSet, condition.field)),
                    static_cast<int>(i)};
        }
        parts << name + QLatin1Char(' ') + symbolOf(condition.op) + QLatin1Char(' ') + *literal;
    }
    return {parts.join(wanted.any ? QStringLiteral(" OR ") : QStringLiteral(" AND ")), {}, -1};
}

std::optional<FilterSpec> FilterExpression::parse(const IDataSet& dataSet, const QString& text,
                                                  const std::vector<int>& fields) {
    return Reader(dataSet, text, fields).read();
}

}  // namespace duderav
