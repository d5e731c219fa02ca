// A script: statements run one after another on the session, and the password change of a
// database user.
#pragma once

#include <QString>

#include "db/DataComponent.h"

namespace db {

class Script : public DataComponent {
    Q_OBJECT

public:
    explicit Script(QObject* parent = nullptr);

    Kind componentKind() const override { return Kind::Script; }

    const QString& sql() const { return sql_; }
    void setSql(const QString& sql) { sql_ = sql; }

    // Runs the statements of the text in order; the first failing one stops the script.
    void execute();
    // Gives the user a new password with the dialect's statement, through the server objects
    // of the script's owner where the dialect has them. The user name must be a plain
    // identifier and the password not empty; nothing is sent otherwise. The statement never
    // stays in the script.
    void changePassword(const QString& userName, const QString& newPassword);

private:
    QString sql_;
};

}  // namespace db
