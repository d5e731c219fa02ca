// A script and the password change.
#include "db/Script.h"

#include "db/Session.h"

namespace db {

Script::Script(QObject* parent) : DataComponent(parent) {}

void Script::execute() {
    Session& s = connectedSession();
    // The dialect splits the whole text before the first statement runs, and the statements are
    // sent without binds.
    for (const QString& statement : s.dialect().splitScript(sql_)) {
        s.execute(statement, {}, ErrorContext::Script);
    }
}

void Script::changePassword(const QString& userName, const QString& newPassword) {
    Session& s = connectedSession();
    // Only the user name is trimmed; blanks around the password are part of it. The values keep
    // the dialect's order on their way into the binds.
    const BoundStatement statement =
        s.dialect().passwordChange(owner(), userName.trimmed(), newPassword);
    std::vector<Bind> binds;
    for (const QVariant& value : statement.values) {
        binds.push_back({value});
    }
    s.execute(statement.text, binds, ErrorContext::Script);
}

}  // namespace db
