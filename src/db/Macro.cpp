// One "&name" macro of a query text.
#include "db/Macro.h"

#include <utility>

namespace db {

// Sets up a macro and derives its kind from the name, ignoring case; name_ is declared before
// kind_, so it is already filled when defaultKind() reads it.
Macro::Macro(QString name, QString value, bool active)
    : name_(std::move(name)),
      value_(std::move(value)),
      active_(active),
      kind_(defaultKind(name_)) {}

MacroKind Macro::defaultKind(const QString& name) {
    if (name.compare(QLatin1String("shema"), Qt::CaseInsensitive) == 0) {
        return MacroKind::Identifier;
    }
    if (name.compare(QLatin1String("FIELD"), Qt::CaseInsensitive) == 0) {
        return MacroKind::OrderList;
    }
    return MacroKind::Text;
}

}  // namespace db
