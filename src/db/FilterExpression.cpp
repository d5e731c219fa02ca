// The local filter: parser and evaluator.
#include "db/FilterExpression.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "db/Error.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace db {

namespace {

enum class TokenKind {
    End,
    Name,
    Number,
    String,
    Op,
    LParen,
    RParen,
    And,
    Or,
    Not,
    Is,
    Null,
    Minus
};

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;  // name, string value, operator
    double number = 0;
    qsizetype position = 0;  // 1-based, for messages
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool isDateType(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

QDateTime dateTimeOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) {
        return v.toDate().startOfDay();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        return v.toDateTime();
    }
    // A literal: ISO, or the day-first form the console shows.
    const QString text = v.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd.MM.yyyy HH:mm:ss",
                               "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
        const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
        if (parsed.isValid()) {
            return parsed;
        }
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

}  // namespace

class FilterExpression::Parser {
public:
    Parser(FilterExpression& out, const QString& text) : out_(out), text_(text) { advance(); }

    int parseAll() {
        const int root = parseOr();
        if (token_.kind != TokenKind::End) {
            fail(QStringLiteral("unexpected \"%1\" at position %2")
                     .arg(token_.text)
                     .arg(token_.position));
        }
        return root;
    }

private:
    [[noreturn]] void fail(const QString& what) const {
        throw Error(ora::kNone, lang::Format(lang::rstrFilterError, {text_, what}));
    }

    int add(Node node) {
        out_.nodes_.push_back(std::move(node));
        return static_cast<int>(out_.nodes_.size()) - 1;
    }

    // AND and OR chains become one node each, so evaluating a long chain recurses once.
    int parseChain(Node::Kind kind, TokenKind joiner, int (Parser::*operand)()) {
        const int first = (this->*operand)();
        if (token_.kind != joiner) {
            return first;
        }
        Node n;
        n.kind = kind;
        const auto take = [&](int child) {
            Node& c = out_.nodes_[static_cast<size_t>(child)];
            if (c.kind == kind) {  // "a OR (b OR c)" is one chain
                n.operands.insert(n.operands.end(), c.operands.begin(), c.operands.end());
            } else {
                n.operands.push_back(child);
            }
        };
        take(first);
        while (token_.kind == joiner) {
            advance();
            take((this->*operand)());
        }
        return add(std::move(n));
    }

    int parseOr() { return parseChain(Node::Kind::Or, TokenKind::Or, &Parser::parseAnd); }

    int parseAnd() { return parseChain(Node::Kind::And, TokenKind::And, &Parser::parseNot); }

    int parseNot() {
        if (token_.kind != TokenKind::Not && token_.kind != TokenKind::LParen) {
            return parsePredicate();
        }
        if (depth_ == kMaxDepth) {
            fail(lang::Format(lang::rstrFilterTooDeep,
                              {QString::number(kMaxDepth), QString::number(token_.position)}));
        }
        ++depth_;
        int result = -1;
        if (token_.kind == TokenKind::Not) {
            advance();
            Node n;
            n.kind = Node::Kind::Not;
            n.operands.push_back(parseNot());
            result = add(std::move(n));
        } else {
            const qsizetype open = token_.position;
            advance();
            result = parseOr();
            if (token_.kind != TokenKind::RParen) {
                fail(QStringLiteral("the parenthesis at position %1 is not closed").arg(open));
            }
            advance();
        }
        --depth_;
        return result;
    }

    int parsePredicate() {
        Node n;
        n.a = parseOperand();
        if (token_.kind == TokenKind::Is) {
            advance();
            n.kind = Node::Kind::IsNull;
            if (token_.kind == TokenKind::Not) {
                n.negated = true;
                advance();
            }
            if (token_.kind != TokenKind::Null) {
                fail(QStringLiteral("NULL expected at position %1").arg(token_.position));
            }
            advance();
            return add(std::move(n));
        }
        if (token_.kind != TokenKind::Op) {
            fail(token_.kind == TokenKind::End
                     ? QStringLiteral("a comparison is missing at the end")
                     : QStringLiteral("a comparison expected at position %1, found \"%2\"")
                           .arg(token_.position)
                           .arg(token_.text));
        }
        n.kind = Node::Kind::Compare;
        n.op = opOf(token_.text);
        advance();
        n.b = parseOperand();
        return add(std::move(n));
    }

    Operand parseOperand() {
        Operand o;
        bool negative = false;
        if (token_.kind == TokenKind::Minus) {
            negative = true;
            advance();
            if (token_.kind != TokenKind::Number) {
                fail(QStringLiteral("a number expected after \"-\" at position %1")
                         .arg(token_.position));
            }
        }
        switch (token_.kind) {
            case TokenKind::Name:
                o.isField = true;
                o.name = token_.text;
                break;
            case TokenKind::Number:
                o.number = negative ? -token_.number : token_.number;
                o.literal = o.number;
                break;
            case TokenKind::String:
                o.literal = token_.text;
                break;
            case TokenKind::Null:
                o.literal = QVariant();
                break;
            case TokenKind::End:
                fail(QStringLiteral("a field name or value is missing at the end"));
            default:
                fail(QStringLiteral("a field name or value expected at position %1, found \"%2\"")
                         .arg(token_.position)
                         .arg(token_.text));
        }
        advance();
        return o;
    }

    static Op opOf(const QString& text) {
        if (text == QLatin1String("="))
            return Op::Eq;
        if (text == QLatin1String("<>") || text == QLatin1String("!="))
            return Op::Ne;
        if (text == QLatin1String("<"))
            return Op::Lt;
        if (text == QLatin1String(">"))
            return Op::Gt;
        if (text == QLatin1String("<="))
            return Op::Le;
        return Op::Ge;
    }

    void advance() {
        const qsizetype n = text_.size();
        while (pos_ < n && text_[pos_].isSpace()) {
            ++pos_;
        }
        token_ = Token();
        token_.position = pos_ + 1;
        if (pos_ >= n) {
            return;
        }
        const QChar c = text_[pos_];
        if (c == u'(' || c == u')') {
            token_.kind = c == u'(' ? TokenKind::LParen : TokenKind::RParen;
            token_.text = c;
            ++pos_;
            return;
        }
        if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op = c;
            if (pos_ + 1 < n) {
                const QChar d = text_[pos_ + 1];
                if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=') ||
                    (c == u'!' && d == u'=')) {
                    op += d;
                }
            }
            if (op == QLatin1String("!")) {
                fail(QStringLiteral("unexpected \"!\" at position %1").arg(token_.position));
            }
            token_.kind = TokenKind::Op;
            token_.text = op;
            pos_ += op.size();
            return;
        }
        if (c == u'-') {
            token_.kind = TokenKind::Minus;
            token_.text = c;
            ++pos_;
            return;
        }
        if (c == u'\'') {
            QString value;
            qsizetype i = pos_ + 1;
            for (;;) {
                if (i >= n) {
                    fail(QStringLiteral("the string starting at position %1 is not closed")
                             .arg(token_.position));
                }
                if (text_[i] == u'\'') {
                    if (i + 1 < n && text_[i + 1] == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                value += text_[i++];
            }
            token_.kind = TokenKind::String;
            token_.text = value;
            pos_ = i + 1;
            return;
        }
        if (c == u'[') {
            const qsizetype close = text_.indexOf(u']', pos_ + 1);
            if (close < 0) {
                fail(QStringLiteral("the field name starting at position %1 is not closed")
                         .arg(token_.position));
            }
            token_.kind = TokenKind::Name;
            token_.text = text_.mid(pos_ + 1, close - pos_ - 1).trimmed();
            pos_ = close + 1;
            return;
        }
        if (c.isDigit() || (c == u'.' && pos_ + 1 < n && text_[pos_ + 1].isDigit())) {
            qsizetype i = pos_;
            while (i < n && (text_[i].isDigit() || text_[i] == u'.')) {
                ++i;
            }
            if (i < n && (text_[i] == u'e' || text_[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (text_[j] == u'+' || text_[j] == u'-')) {
                    ++j;
                }
                if (j < n && text_[j].isDigit()) {
                    i = j;
                    while (i < n && text_[i].isDigit()) {
                        ++i;
                    }
                }
            }
            bool ok = false;
            token_.text = text_.mid(pos_, i - pos_);
            token_.number = token_.text.toDouble(&ok);
            if (!ok || (i < n && isNameChar(text_[i]))) {
                fail(QStringLiteral("\"%1\" at position %2 is no number")
                         .arg(text_.mid(pos_, i - pos_ + 1))
                         .arg(token_.position));
            }
            token_.kind = TokenKind::Number;
            pos_ = i;
            return;
        }
        if (isNameChar(c)) {
            qsizetype i = pos_;
            while (i < n && isNameChar(text_[i])) {
                ++i;
            }
            token_.text = text_.mid(pos_, i - pos_);
            pos_ = i;
            const QString upper = token_.text.toUpper();
            token_.kind = upper == QLatin1String("AND")    ? TokenKind::And
                          : upper == QLatin1String("OR")   ? TokenKind::Or
                          : upper == QLatin1String("NOT")  ? TokenKind::Not
                          : upper == QLatin1String("IS")   ? TokenKind::Is
                          : upper == QLatin1String("NULL") ? TokenKind::Null
                                                           : TokenKind::Name;
            return;
        }
        fail(QStringLiteral("unexpected \"%1\" at position %2").arg(c).arg(token_.position));
    }

    FilterExpression& out_;
    const QString& text_;
    qsizetype pos_ = 0;
    int depth_ = 0;
    Token token_;
};

FilterExpression FilterExpression::parse(const QString& text) {
    FilterExpression expr;
    expr.text_ = text;
    if (text.trimmed().isEmpty()) {
        expr.bound_ = true;
        return expr;
    }
    Parser parser(expr, expr.text_);
    expr.root_ = parser.parseAll();
    return expr;
}

void FilterExpression::bindOperand(Operand& operand,
                                   const std::function<int(const QString&)>& indexOf) {
    if (!operand.isField) {
        return;
    }
    operand.index = indexOf(operand.name);
    if (operand.index < 0) {
        throw Error(ora::kNone,
                    QStringLiteral("Filter \"%1\": unknown field \"%2\"").arg(text_, operand.name));
    }
}

void FilterExpression::bind(const std::function<int(const QString&)>& indexOf,
                            const std::function<FieldType(int)>& typeOf) {
    for (Node& n : nodes_) {
        if (n.kind != Node::Kind::Compare && n.kind != Node::Kind::IsNull) {
            continue;
        }
        bindOperand(n.a, indexOf);
        bindOperand(n.b, indexOf);
        if (n.kind != Node::Kind::Compare) {
            continue;
        }
        // Put a field first so the evaluator reads the row once per side at most.
        if (!n.a.isField && n.b.isField) {
            std::swap(n.a, n.b);
            switch (n.op) {
                case Op::Lt:
                    n.op = Op::Gt;
                    break;
                case Op::Gt:
                    n.op = Op::Lt;
                    break;
                case Op::Le:
                    n.op = Op::Ge;
                    break;
                case Op::Ge:
                    n.op = Op::Le;
                    break;
                default:
                    break;
            }
        }
        n.mode = Mode::Generic;
        if (!n.a.isField) {
            // Two literals ("1=0"): the answer is the same for every row.
            n.constant = compareGeneric(n.a.literal, n.b.literal, n.op);
            n.mode = Mode::Constant;
            continue;
        }
        if (n.b.isField) {
            continue;  // two fields: compared as they come
        }
        const QVariant& lit = n.b.literal;
        if (!lit.isValid()) {
            n.mode = Mode::Never;  // "= NULL" is never true
            continue;
        }
        const FieldType type = typeOf(n.a.index);
        const bool literalNumber = lit.typeId() == QMetaType::Double;
        if (isNumeric(type) || type == FieldType::Boolean) {
            if (literalNumber) {
                n.mode = Mode::Number;
            } else {
                bool ok = false;
                n.b.number = lit.toString().trimmed().toDouble(&ok);
                n.mode = ok ? Mode::Number : Mode::Never;
            }
        } else if (type == FieldType::String) {
            // A number against a text field compares the text read as a number.
            n.mode = literalNumber ? Mode::Number : Mode::String;
            if (n.mode == Mode::String) {
                n.b.text = TextKey(lit.toString());
            }
        } else if (type == FieldType::Date || type == FieldType::DateTime) {
            n.b.when = dateTimeOf(lit);
            n.mode = n.b.when.isValid() ? Mode::DateTime : Mode::Never;
        }
    }
    bound_ = true;
}

bool FilterExpression::matches(const RowCells& row) const {
    return root_ < 0 || eval(root_, row) == Tri::True;
}

void FilterExpression::matchRows(const std::unique_ptr<LocalColumn>* columns, qsizetype rows,
                                 std::vector<std::uint8_t>& out) const {
    if (root_ < 0 || rows == 0) {
        out.assign(static_cast<size_t>(rows), 1);
        return;
    }
    static_assert(sizeof(Tri) == 1 && static_cast<int>(Tri::True) == 1);
    out.resize(static_cast<size_t>(rows));
    Tri* result = reinterpret_cast<Tri*>(out.data());
    evalRows(root_, columns, rows, result);
    for (qsizetype r = 0; r < rows; ++r) {
        out[static_cast<size_t>(r)] = result[r] == Tri::True ? 1 : 0;
    }
}

void FilterExpression::evalRows(int index, const std::unique_ptr<LocalColumn>* columns,
                                qsizetype rows, Tri* out) const {
    const Node& n = nodes_[static_cast<size_t>(index)];
    const auto fill = [&](Tri value) { std::fill(out, out + rows, value); };
    switch (n.kind) {
        case Node::Kind::And:
        case Node::Kind::Or: {
            // Kleene logic, as eval() has it, one operand at a time over all rows.
            const Tri decisive = n.kind == Node::Kind::And ? Tri::False : Tri::True;
            evalRows(n.operands.front(), columns, rows, out);
            std::vector<Tri> next(static_cast<size_t>(rows));
            for (size_t k = 1; k < n.operands.size(); ++k) {
                evalRows(n.operands[k], columns, rows, next.data());
                // The answer of each pair of operands, looked up rather than branched on.
                Tri table[3][3];
                for (int a = 0; a < 3; ++a) {
                    for (int b = 0; b < 3; ++b) {
                        const Tri x = static_cast<Tri>(a);
                        const Tri y = static_cast<Tri>(b);
                        table[a][b] = x == decisive || y == decisive           ? decisive
                                      : x == Tri::Unknown || y == Tri::Unknown ? Tri::Unknown
                                                                               : x;
                    }
                }
                const Tri* other = next.data();
                for (qsizetype r = 0; r < rows; ++r) {
                    out[r] = table[static_cast<int>(out[r])][static_cast<int>(other[r])];
                }
            }
            return;
        }
        case Node::Kind::Not:
            evalRows(n.operands.front(), columns, rows, out);
            for (qsizetype r = 0; r < rows; ++r) {
                out[r] = out[r] == Tri::Unknown ? Tri::Unknown
                                                : (out[r] == Tri::True ? Tri::False : Tri::True);
            }
            return;
        case Node::Kind::IsNull:
        case Node::Kind::Compare:
            break;
    }
    if (n.kind == Node::Kind::Compare && n.mode == Mode::Constant) {
        fill(n.constant);
        return;
    }
    if (n.kind == Node::Kind::Compare && n.mode == Mode::Never) {
        fill(Tri::Unknown);
        return;
    }
    if (n.kind == Node::Kind::Compare && n.mode == Mode::Number) {
        // A column in its own type compares its whole array at once.
        columns[n.a.index]->compareNumbers(static_cast<int>(n.op), n.b.number,
                                           reinterpret_cast<std::uint8_t*>(out));
        return;
    }
    for (qsizetype r = 0; r < rows; ++r) {
        out[r] = eval(index, RowCells(columns, r));
    }
}

namespace {

// A field the way the tokenizer reads it back: plain when it is a name that is no keyword.
QString fieldText(const QString& name) {
    static const QStringList keywords = {QStringLiteral("AND"), QStringLiteral("OR"),
                                         QStringLiteral("NOT"), QStringLiteral("IS"),
                                         QStringLiteral("NULL")};
    const bool plain = !name.isEmpty() && !name.front().isDigit() &&
                       std::all_of(name.begin(), name.end(), isNameChar) &&
                       !keywords.contains(name, Qt::CaseInsensitive);
    return plain ? name : u'[' + name + u']';
}

QString literalText(const QVariant& value) {
    if (!value.isValid()) {
        return QStringLiteral("NULL");
    }
    if (value.typeId() == QMetaType::Double) {
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    QString text = value.toString();
    text.replace(u'\'', QLatin1String("''"));
    return u'\'' + text + u'\'';
}

QString operandText(bool isField, const QString& name, const QVariant& literal) {
    return isField ? fieldText(name) : literalText(literal);
}

}  // namespace

QString FilterExpression::rendered() const {
    QString out;
    if (root_ >= 0) {
        render(root_, out);
    }
    return out;
}

void FilterExpression::render(int index, QString& out) const {
    static const char* const symbols[] = {"=", "<>", "<", ">", "<=", ">="};
    const Node& n = nodes_[static_cast<size_t>(index)];
    const auto nested = [&](int child, bool bracketed) {
        if (bracketed) {
            out += u'(';
        }
        render(child, out);
        if (bracketed) {
            out += u')';
        }
    };
    const auto isChain = [&](int child, Node::Kind kind) {
        return nodes_[static_cast<size_t>(child)].kind == kind;
    };
    switch (n.kind) {
        case Node::Kind::And:
        case Node::Kind::Or:
            for (size_t i = 0; i < n.operands.size(); ++i) {
                if (i > 0) {
                    out +=
                        n.kind == Node::Kind::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
                }
                const int child = n.operands[i];
                nested(child, n.kind == Node::Kind::And && isChain(child, Node::Kind::Or));
            }
            break;
        case Node::Kind::Not: {
            const int child = n.operands.front();
            out += QLatin1String("NOT ");
            nested(child, isChain(child, Node::Kind::And) || isChain(child, Node::Kind::Or));
            break;
        }
        case Node::Kind::IsNull:
            out += operandText(n.a.isField, n.a.name, n.a.literal);
            out += n.negated ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL");
            break;
        case Node::Kind::Compare:
            out += operandText(n.a.isField, n.a.name, n.a.literal) + u' ' +
                   QLatin1String(symbols[static_cast<int>(n.op)]) + u' ' +
                   operandText(n.b.isField, n.b.name, n.b.literal);
            break;
    }
}

FilterExpression::Tri FilterExpression::eval(int index, const RowCells& row) const {
    const Node& n = nodes_[static_cast<size_t>(index)];
    switch (n.kind) {
        case Node::Kind::And:
        case Node::Kind::Or: {
            // Kleene logic: one decisive operand decides, else any unknown leaves it unknown.
            const Tri decisive = n.kind == Node::Kind::And ? Tri::False : Tri::True;
            Tri result = n.kind == Node::Kind::And ? Tri::True : Tri::False;
            for (const int operand : n.operands) {
                const Tri v = eval(operand, row);
                if (v == decisive) {
                    return v;
                }
                if (v == Tri::Unknown) {
                    result = Tri::Unknown;
                }
            }
            return result;
        }
        case Node::Kind::Not: {
            const Tri v = eval(n.operands.front(), row);
            return v == Tri::Unknown ? Tri::Unknown : (v == Tri::True ? Tri::False : Tri::True);
        }
        case Node::Kind::IsNull: {
            const bool null = n.a.isField ? row.isNull(n.a.index)
                                          : !n.a.literal.isValid() || n.a.literal.isNull();
            return null != n.negated ? Tri::True : Tri::False;
        }
        case Node::Kind::Compare:
            return compare(n, row);
    }
    return Tri::Unknown;
}

namespace {

// The comparison's answer from the order of its two sides (< 0, 0, > 0).
bool applyOrder(int op, int c) {
    switch (op) {
        case 0:
            return c == 0;
        case 1:
            return c != 0;
        case 2:
            return c < 0;
        case 3:
            return c > 0;
        case 4:
            return c <= 0;
        default:
            return c >= 0;
    }
}

bool applyText(int op, const QString& x, const QString& y) {
    return applyOrder(op, compareUtf16(x, y));
}

}  // namespace

FilterExpression::Tri FilterExpression::compare(const Node& n, const RowCells& row) const {
    const int op = static_cast<int>(n.op);
    if (n.mode == Mode::Constant) {
        return n.constant;
    }
    if (n.mode == Mode::Never) {
        return Tri::Unknown;
    }
    if (n.mode == Mode::Generic) {
        const QVariant x = n.a.isField ? row[n.a.index] : n.a.literal;
        const QVariant y = n.b.isField ? row[n.b.index] : n.b.literal;
        return compareGeneric(x, y, n.op);
    }
    const int column = n.a.index;
    if (row.isNull(column)) {
        return Tri::Unknown;
    }
    switch (n.mode) {
        case Mode::Number: {
            double value = 0;
            if (!row.number(column, value) || std::isnan(value)) {
                return Tri::Unknown;
            }
            return applyComparison(op, value, n.b.number) ? Tri::True : Tri::False;
        }
        case Mode::String: {
            if (row.isText(column)) {
                return applyOrder(op, row.compareText(column, n.b.text)) ? Tri::True : Tri::False;
            }
            return compareGeneric(row[column], n.b.literal, n.op);
        }
        case Mode::DateTime: {
            const QDateTime when = dateTimeOf(row[column]);
            if (!when.isValid()) {
                return Tri::Unknown;
            }
            return applyComparison(op, when, n.b.when) ? Tri::True : Tri::False;
        }
        case Mode::Generic:
        case Mode::Never:
        case Mode::Constant:
            break;
    }
    return Tri::Unknown;
}

FilterExpression::Tri FilterExpression::compareGeneric(const QVariant& x, const QVariant& y,
                                                       Op op) {
    if (!x.isValid() || x.isNull() || !y.isValid() || y.isNull()) {
        return Tri::Unknown;
    }
    const int o = static_cast<int>(op);
    if (isNumberType(x) || isNumberType(y)) {
        double a = 0;
        double b = 0;
        if (!numberOf(x, a) || !numberOf(y, b)) {
            return Tri::Unknown;
        }
        return applyComparison(o, a, b) ? Tri::True : Tri::False;
    }
    if (isDateType(x) || isDateType(y)) {
        const QDateTime a = dateTimeOf(x);
        const QDateTime b = dateTimeOf(y);
        if (!a.isValid() || !b.isValid()) {
            return Tri::Unknown;
        }
        return applyComparison(o, a, b) ? Tri::True : Tri::False;
    }
    return applyText(o, x.toString(), y.toString()) ? Tri::True : Tri::False;
}

}  // namespace db
