// One database session of the console.
#include "db/Session.h"

#include <QSqlError>
#include <atomic>
#include <exception>
#include <optional>

#include "db/Abort.h"
#include "db/DataComponent.h"
#include "db/Secret.h"
#include "lang/Format.h"
#include "lang/StringTable.h"

namespace db {

namespace {

// The slot is a QPointer, so it turns null by itself when the default session is destroyed, and
// defaultSession() then gives null instead of a dangling pointer.
QPointer<Session>& defaultSessionSlot() {
    static QPointer<Session> slot;
    return slot;
}

// Qt keeps its connections in one process-wide table by name, and adding one under a used name
// replaces the first, so two sessions must not share a name. The counter is raised before use: the
// first session gets kvr-db-session-1.
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("kvr-db-session-%1").arg(++counter);
}

}  // namespace

Session::Session(Dialect::Kind dialect, QObject* parent)
    : QObject(parent), dialect_(&Dialect::get(dialect)), connectionName_(nextConnectionName()) {}

Session::~Session() {
    // No notice goes out and the errors of components are dropped here, because a destructor must
    // not throw.
    closeConnection(false, true);
    // The handle has to be let go before removeDatabase(): Qt expects no QSqlDatabase to refer to
    // a connection that is being removed.
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

void Session::setDialect(Dialect::Kind kind) {
    if (connected_) {
        raise(
            Error(ora::kNone, QStringLiteral("The dialect of a connected session cannot change")));
    }
    // A registered connection is tied to the driver it was added with. A change of kind therefore
    // drops it, and openConnection() later adds a new one under the same name.
    if (dialect_->kind() != kind) {
        dialect_ = &Dialect::get(kind);
        db_ = QSqlDatabase();
        if (QSqlDatabase::contains(connectionName_)) {
            QSqlDatabase::removeDatabase(connectionName_);
        }
    }
}

Session* Session::defaultSession() {
    return defaultSessionSlot().data();
}

void Session::setDefaultSession(Session* session) {
    defaultSessionSlot() = session;
}

bool Session::connect() {
    if (connected_) {
        return true;
    }
    std::optional<Error> lastError;
    // Without the prompt the loop body runs once, since success, Abort and Error all leave it.
    // With the prompt, an Error is kept in lastError for the next request, which starts with the
    // last server and user name but an empty password.
    for (;;) {
        if (loginPrompt_ && loginHandler_) {
            LoginRequest request{server_, userName_, QString(), lastError};
            if (!loginHandler_(request)) {
                wipeSecret(request.password);
                wipeSecret(password_);
                return false;
            }
            server_ = request.server;
            userName_ = request.userName;
            // Moved, so the session holds the only copy and can wipe it.
            password_ = std::move(request.password);
        }
        try {
            // The hook runs after the prompt's values are stored, so it sees them and can still
            // change what openConnection() uses.
            if (beforeConnect_) {
                beforeConnect_(*this);
            }
            openConnection();
            return true;
        } catch (const Abort&) {
            wipeSecret(password_);
            return false;
        } catch (const Error& error) {
            if (!(loginPrompt_ && loginHandler_)) {
                throw;
            }
            lastError = error;
        }
    }
}

void Session::openConnection() {
    if (!db_.isValid()) {
        db_ = QSqlDatabase::addDatabase(dialect_->driverName(), connectionName_);
    }
    if (!db_.isValid()) {
        raise(Error(ora::kNone, lang::Format(lang::rstrSesNoDriver, {dialect_->driverName()})));
    }
    // A connect failure is kept here and raised after the block, so the error handler runs and the
    // exception leaves only once params.password and password_ are both wiped.
    std::optional<Error> failure;
    {
        ConnectParams params{server_, userName_, std::move(password_), home_};
        dialect_->configure(db_, params);
        const bool opened = db_.open();
        // The password served this connect only.
        db_.setPassword(QString());
        if (!opened) {
            failure = dialect_->connectError(db_.lastError(), params);
        }
        wipeSecret(params.password);
    }
    wipeSecret(password_);
    if (failure) {
        db_.close();
        raise(*failure);
    }
    // connected_ is still false during the setup, so a required step that fails leaves the session
    // disconnected before any listener was told of a connect.
    runSessionSetup();
    connected_ = true;
    inTransaction_ = false;
    if (connectChange_) {
        connectChange_(*this, true);
    }
    emit connectionChanged(true);
}

void Session::runSessionSetup() {
    for (const SessionSetupStep& step : dialect_->sessionSetup()) {
        QSqlError lastError;
        bool done = false;
        // The alternatives are tried in order up to the first that works. If none does, lastError
        // holds the error of the last one tried; a step that is not required is then passed over.
        for (const QString& statement : step.alternatives) {
            QSqlQuery setup(db_);
            if (setup.exec(statement)) {
                done = true;
                break;
            }
            lastError = setup.lastError();
        }
        if (!done && step.required) {
            Error error = dialect_->translate(lastError, ErrorContext::Script);
            error = Error(
                error.code(),
                lang::Format(lang::rstrSesRequiredSetting,
                             {step.alternatives.join(QStringLiteral("\", \"")), error.message()}),
                error.nativeCode());
            db_.close();
            raise(error);
        }
    }
}

void Session::disconnect() {
    closeConnection(true);
}

void Session::closeConnection(bool notify, bool destroying) {
    const bool was = connected_;
    // Queries close and components drop server-side state while the connection still exists.
    // A failing close handler of one component must not leave the session half closed: the
    // others still close, the connection ends, and the first error is passed on afterwards.
    std::exception_ptr firstError;
    // The loop walks a copy, because a component that attaches or detaches while closing would
    // change components_ under it. A component deleted by an earlier handler shows up as a null
    // QPointer.
    const auto components = components_;
    for (const QPointer<DataComponent>& component : components) {
        if (!component) {
            continue;
        }
        try {
            component->sessionClosing(destroying);
        } catch (...) {
            if (!firstError) {
                firstError = std::current_exception();
            }
        }
    }
    // The flags drop before the hook and the signal, so listeners find the session already
    // disconnected.
    connected_ = false;
    inTransaction_ = false;
    if (db_.isValid()) {
        db_.close();
    }
    if (was && notify) {
        if (connectChange_) {
            connectChange_(*this, false);
        }
        emit connectionChanged(false);
    }
    if (firstError && !destroying) {
        std::rethrow_exception(firstError);
    }
}

void Session::requireConnected() {
    if (!connected_) {
        raise(Error(ora::kNotConnected, lang::rstrSesNotConnected));
    }
}

void Session::startTransaction() {
    requireConnected();
    if (inTransaction_) {
        raise(Error(ora::kNone, QStringLiteral("A transaction is already active")));
    }
    if (!db_.transaction()) {
        fail(db_.lastError(), ErrorContext::Script);
    }
    // Set only after the driver agreed; after a refused start, commit() and rollback() still do
    // nothing.
    inTransaction_ = true;
}

void Session::commit() {
    if (!inTransaction_) {
        return;
    }
    inTransaction_ = false;
    if (!db_.commit()) {
        const QSqlError error = db_.lastError();
        // An error with neither message nor code can read as a line break and "()". Trimming
        // leaves "()", removing that leaves nothing, and so the case is told apart from an error
        // the server put into words.
        if (error.databaseText().trimmed().remove(QStringLiteral("()")).isEmpty()) {
            // A transaction that failed earlier ends in a rollback the server does not call
            // an error: say what happened to the work.
            raise(Error(ora::kNone, lang::rstrSesRolledBack));
        }
        fail(error, ErrorContext::Script);
    }
}

void Session::rollback() {
    if (!inTransaction_) {
        return;
    }
    inTransaction_ = false;
    if (!db_.rollback()) {
        fail(db_.lastError(), ErrorContext::Script);
    }
}

QSqlQuery Session::execute(const QString& text, const std::vector<Bind>& binds,
                           ErrorContext context, bool forwardOnly) {
    requireConnected();
    QSqlQuery query(db_);
    // Qt needs this set before the query is prepared or executed. A caller that must step
    // backwards through the rows has to pass false.
    query.setForwardOnly(forwardOnly);
    if (binds.empty()) {
        // Without values the simple protocol serves: one round trip, no statement to free.
        if (!query.exec(text)) {
            fail(query.lastError(), context);
        }
        return query;
    }
    if (!query.prepare(text)) {
        fail(query.lastError(), context);
    }
    run(query, binds, context);
    return query;
}

QSqlQuery Session::prepare(const QString& text, ErrorContext context) {
    requireConnected();
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(text)) {
        fail(query.lastError(), context);
    }
    return query;
}

void Session::run(QSqlQuery& query, const std::vector<Bind>& binds, ErrorContext context) {
    requireConnected();
    for (size_t i = 0; i < binds.size(); ++i) {
        // Positions count from 0, so binds[0] goes to the first "?". Binding again overwrites the
        // earlier values, which lets one prepared query serve many runs.
        query.bindValue(static_cast<int>(i), binds[i].value, binds[i].type);
    }
    if (!query.exec()) {
        fail(query.lastError(), context);
    }
}

void Session::fail(const QSqlError& error, ErrorContext context) {
    Error translated = dialect_->translate(error, context);
    // The dialect judges the loss while db_ is still open. Closing also clears inTransaction_, so
    // RunInTransaction() does not try to roll back on a dead connection.
    if (connected_ && dialect_->connectionLost(error, db_)) {
        try {
            closeConnection(true);
        } catch (...) {
            // The lost connection is what the operator must hear of.
        }
        translated = Error(ora::kEndOfFileOnChannel,
                           lang::Format(lang::rstrSesConnectionLost, {translated.message()}),
                           translated.nativeCode());
    }
    raise(translated);
}

void Session::raise(Error error) {
    if (errorHandler_) {
        const int code = error.code();
        const QString nativeCode = error.nativeCode();
        // If a handler swaps in a new Error with code 0, its message is used but the saved code
        // and native code are put back below, so callers can rely on testing the code.
        errorHandler_(error);
        // The handler may only reword: the numbers stay what the server said.
        if (error.code() != code || error.nativeCode() != nativeCode) {
            error = Error(code, error.message(), nativeCode);
        }
    }
    throw error;
}

void Session::attach(DataComponent* component) {
    for (const QPointer<DataComponent>& c : components_) {
        if (c == component) {
            return;
        }
    }
    // A deleted component leaves a null entry behind; these are cleared whenever a new component
    // is added, which keeps the list from growing.
    components_.removeAll(QPointer<DataComponent>());
    components_.append(component);
}

void Session::detach(DataComponent* component) {
    components_.removeAll(QPointer<DataComponent>(component));
    components_.removeAll(QPointer<DataComponent>());
}

}  // namespace db
