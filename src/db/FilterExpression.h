// The local filter: an expression over the fields of a row, parsed once and evaluated per
// row. Field names (without regard to case, "[name]" for odd ones), numbers, single-quoted
// strings ('' for a quote), = <> != < > <= >=, AND, OR, NOT, parentheses, IS [NOT] NULL.
// A comparison with a null value is unknown, as in SQL, so such a row never matches it.
// Brackets and NOT nest at most kMaxDepth deep, so neither parsing nor evaluating can run
// out of stack on a hostile text.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "db/FieldType.h"
#include "db/LocalColumn.h"
#include "db/RowCells.h"

namespace db {

class FilterExpression {
public:
    static constexpr int kMaxDepth = 64;

    FilterExpression() = default;

    // Throws db::Error with the position when the text is malformed. A blank text gives the
    // empty expression, which every row matches.
    static FilterExpression parse(const QString& text);

    // Resolves the field names to column indexes (-1: no such field) and fixes how each
    // comparison compares. Throws db::Error naming an unknown field.
    void bind(const std::function<int(const QString&)>& indexOf,
              const std::function<FieldType(int)>& typeOf);

    // A row whose cells are laid out by the indexes given to bind().
    bool matches(const RowCells& row) const;
    // Every row of the columns at once, a comparison at a time over whole columns:
    // out[r] is non-zero when row r matches, as matches() would say.
    void matchRows(const std::unique_ptr<LocalColumn>* columns, qsizetype rows,
                   std::vector<std::uint8_t>& out) const;

    // The expression as parsed, in one canonical form: fields plain or bracketed, operators
    // spaced, brackets only where precedence needs them, numbers in their shortest exact
    // form. Parsing it gives an expression that renders the same.
    QString rendered() const;

    bool isEmpty() const { return root_ < 0; }
    bool isBound() const { return bound_; }
    const QString& text() const { return text_; }

private:
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
    enum class Tri : signed char { False, True, Unknown };
    enum class Mode : unsigned char { Generic, Number, String, DateTime, Never, Constant };

    struct Operand {
        bool isField = false;
        QString name;  // field name as written
        int index = -1;
        QVariant literal;  // number (double), string, or null
        double number = 0;
        QDateTime when;
        TextKey text;  // a text literal compared in text order
    };

    struct Node {
        enum class Kind { And, Or, Not, Compare, IsNull } kind = Kind::Compare;
        std::vector<int> operands;  // child nodes: two or more (And, Or), one (Not)
        Op op = Op::Eq;
        bool negated = false;  // IS NOT NULL
        Mode mode = Mode::Generic;
        Tri constant = Tri::Unknown;  // Mode::Constant: two literals, compared once
        Operand a;
        Operand b;
    };

    class Parser;

    Tri eval(int node, const RowCells& row) const;
    void evalRows(int node, const std::unique_ptr<LocalColumn>* columns, qsizetype rows,
                  Tri* out) const;
    void render(int node, QString& out) const;
    Tri compare(const Node& n, const RowCells& row) const;
    static Tri compareGeneric(const QVariant& x, const QVariant& y, Op op);
    void bindOperand(Operand& operand, const std::function<int(const QString&)>& indexOf);

    QString text_;
    std::vector<Node> nodes_;
    int root_ = -1;
    bool bound_ = false;
};

}  // namespace db
