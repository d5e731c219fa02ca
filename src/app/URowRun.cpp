#include "app/URowRun.h"

#include "db/Error.h"
#include "db/Session.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace app {

TRowRun::TRowRun(db::Session* session, int rows)
    : FRows(rows), FInTransaction(session && session->inTransaction()) {}

void TRowRun::Send(const QString& row, const std::function<void()>& send) {
    try {
        send();
    } catch (const db::Error& e) {
        // Inside a transaction the caller opened nothing is saved before its commit, and a
        // lost connection or a server error ends that transaction without one.
        const QString saved = QString::number(FInTransaction ? 0 : FDone);
        const QString rows = QString::number(FRows);
        const QString message =
            e.connectionLost()
                ? lang::Format(lang::rstrRowRunLost, {e.message(), row, saved, rows})
                : lang::Format(lang::rstrRowRunStopped, {row, saved, rows, e.message()});
        throw db::Error(e.code(), message, e.nativeCode());
    }
    ++FDone;
}

QString RequestRowName(int requestId) {
    return lang::Format(lang::rstrRowRequest, {QString::number(requestId)});
}

QString ClientRowName(int clientId) {
    return lang::Format(lang::rstrRowClient, {QString::number(clientId)});
}

QString ParamRowName(const QString& name) {
    return lang::Format(lang::rstrRowParam, {name});
}

}  // namespace app
