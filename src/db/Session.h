// One database session of the console: a QSqlDatabase connection with the login prompt,
// the before-connect, error and connect-change hooks, and explicit transactions (every
// statement commits by itself otherwise).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "db/Dialect.h"
#include "db/Error.h"

class QSqlError;

namespace db {

class DataComponent;

// What the login prompt shows and returns. The password is never stored by the session
// beyond the connect it is given for.
struct LoginRequest {
    QString server;
    QString userName;
    QString password;
    std::optional<Error> error;  // why the previous attempt failed, already translated
};

// One value bound to a "?" placeholder.
struct Bind {
    QVariant value;
    QSql::ParamType type = QSql::In;
};

class Session : public QObject {
    Q_OBJECT

public:
    // Shows the login dialog; false when the operator cancels.
    using LoginHandler = std::function<bool(LoginRequest&)>;
    // Runs before each connect attempt; may change the session (trim the user name) or
    // throw db::Abort to give up silently.
    using BeforeConnect = std::function<void(Session&)>;
    // Sees every error of the session before it is thrown; may replace the message.
    using ErrorHandler = std::function<void(Error&)>;
    using ConnectChange = std::function<void(Session&, bool connected)>;

    explicit Session(Dialect::Kind dialect = Dialect::Kind::PostgreSql, QObject* parent = nullptr);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Dialect& dialect() const { return *dialect_; }
    // Only while disconnected.
    void setDialect(Dialect::Kind kind);
    const QString& connectionName() const { return connectionName_; }

    const QString& server() const { return server_; }
    void setServer(const QString& server) { server_ = server; }
    const QString& userName() const { return userName_; }
    void setUserName(const QString& userName) { userName_ = userName; }
    void setPassword(const QString& password) { password_ = password; }
    int home() const { return home_; }
    void setHome(int home) { home_ = home; }

    bool loginPrompt() const { return loginPrompt_; }
    void setLoginPrompt(bool on) { loginPrompt_ = on; }
    void setLoginHandler(LoginHandler handler) { loginHandler_ = std::move(handler); }
    void setBeforeConnect(BeforeConnect hook) { beforeConnect_ = std::move(hook); }
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    const ErrorHandler& errorHandler() const { return errorHandler_; }
    void setConnectChange(ConnectChange hook) { connectChange_ = std::move(hook); }

    // Connects unless connected. With the login prompt on, the prompt is asked first and
    // again after each failure (showing the translated error) until the connect works or the
    // operator cancels. Returns false on a cancel or a silent abort of the before-connect
    // hook; throws db::Error for a failure without the prompt.
    bool connect();
    // Closes the connection; the open queries of the session close with it.
    void disconnect();
    bool connected() const { return connected_; }

    // Every statement commits by itself except between startTransaction and commit or
    // rollback. Commit and rollback without a transaction do nothing.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // The session data components use when they have none of their own.
    static Session* defaultSession();
    static void setDefaultSession(Session* session);

    // For the data components: runs one statement with "?" placeholders and one bind per
    // placeholder; throws the translated error. A lost connection leaves the session
    // disconnected and throws an error with ora::kEndOfFileOnChannel.
    QSqlQuery execute(const QString& text, const std::vector<Bind>& binds, ErrorContext context,
                      bool forwardOnly = true);
    // The same in two steps, for statements run many times: prepare once, run often.
    QSqlQuery prepare(const QString& text, ErrorContext context);
    void run(QSqlQuery& query, const std::vector<Bind>& binds, ErrorContext context);
    // Throws the error of a statement the caller ran itself (fetching rows).
    [[noreturn]] void fail(const QSqlError& error, ErrorContext context);
    // Passes an error through the error handler and throws it.
    [[noreturn]] void raise(Error error);
    // Throws ora::kNotConnected unless connected.
    void requireConnected();
    QSqlDatabase database() const { return db_; }

signals:
    void connectionChanged(bool connected);

private:
    friend class DataComponent;

    void openConnection();
    // Runs the dialect's statements after connecting; a required one failing ends the connect.
    void runSessionSetup();
    void closeConnection(bool notify, bool destroying = false);
    void attach(DataComponent* component);
    void detach(DataComponent* component);

    const Dialect* dialect_;
    QString connectionName_;
    QSqlDatabase db_;
    QString server_;
    QString userName_;
    QString password_;
    int home_ = 0;
    bool loginPrompt_ = false;
    bool connected_ = false;
    bool inTransaction_ = false;
    LoginHandler loginHandler_;
    BeforeConnect beforeConnect_;
    ErrorHandler errorHandler_;
    ConnectChange connectChange_;
    QList<QPointer<DataComponent>> components_;
};

}  // namespace db
