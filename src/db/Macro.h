// One "&name" macro of a query text: a piece of SQL put in place of the name before the
// text goes to the server.
#pragma once

#include <QString>

namespace db {

// What a macro may hold. Identifier and order-list macros are checked against the
// dialect's identifier rules before their value reaches SQL text.
enum class MacroKind {
    Text,        // any SQL fragment (translated names as SQL literals, "ORDER BY")
    Identifier,  // one plain identifier: the scheme of "shema"
    OrderList,   // column names separated by commas, each optionally with ASC or DESC
};

class Macro {
public:
    Macro() = default;
    Macro(QString name, QString value = {}, bool active = true);

    const QString& name() const { return name_; }
    const QString& value() const { return value_; }
    void setValue(QString value) { value_ = std::move(value); }
    // An inactive macro expands to nothing.
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    MacroKind kind() const { return kind_; }
    void setKind(MacroKind kind) { kind_ = kind; }

    QString expansion() const { return active_ ? value_ : QString(); }

    // The kind the console's conventions give a name: "shema" holds the scheme, "FIELD"
    // the order list; every other macro is text.
    static MacroKind defaultKind(const QString& name);

private:
    QString name_;
    QString value_;
    bool active_ = true;
    MacroKind kind_ = MacroKind::Text;
};

}  // namespace db
