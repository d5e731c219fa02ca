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
        const QString done = QString::number(FDone);
        const QString rows = QString::number(FRows);
        QString message;
        if (e.connectionLost()) {
            // A lost connection takes an open transaction with it.
            const QString saved = FInTransaction ? QStringLiteral("0") : done;
            message = lang::Format(lang::rstrRowRunLost, {e.message(), row, saved, rows});
        } else {
            message = lang::Format(lang::rstrRowRunStopped, {row, e.message(), done, rows});
        }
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

}  // namespace app
