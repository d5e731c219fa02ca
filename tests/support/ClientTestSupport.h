// What the suites of the client windows share: a scheme of their own on the test cluster,
// filled by each case with the few clients it needs, and the data module logged in to it.
// A scheme per suite keeps the cases free to change clients while other suites read the
// demo schemes at the same time.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <memory>

#include "app/UDataModule.h"
#include "comunits/uProcessObjects.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"
#include "support/WindowCase.h"

namespace clienttest {

// Installs the scheme with the server's own install script before the first case and
// removes it after the last; register one per suite with ::testing::AddGlobalTestEnvironment.
class SchemeEnvironment : public ::testing::Environment {
public:
    explicit SchemeEnvironment(QString scheme);
    void SetUp() override;
    void TearDown() override;

private:
    QString FScheme;
};

// The scheme the suite registered, as the console names it ("KVRT_EXPORT") and as SQL does.
QString schemeName();
QString schema();

struct OcClient {
    int id;
    int who;  // 0 private person, any other value a firm
    QString name;
    int state = 1;
    int inWork = 1;
    QVariant exportToKvr = {};  // null: never set
    QString email = {};
    QString dogovor = {};
    QString note = {};
};

struct LnrClient {
    int id;
    int who;  // 2 firm, 3 private person
    QString name;
    int state = 1;
    int udalena = 0;
    QVariant exportToKvr = {};
    QString email = {};
    QString dogovor = {};
    QString descr = {};
};

// Empties the clients, transactions and the transaction queue of the scheme.
void clearClients();
void addClient(const OcClient& client);
void addClient(const LnrClient& client);
// The export flag the views return: -1 for an empty one.
int exportFlag(int clientId, int lnr);
// A transaction of the client at a local time ("2024-02-29 23:59:59.5").
void addTransaction(int clientId, int lnr, const QString& at);
// "id/lnr:count" of every client with queued transactions, by client, comma-separated.
QString queuedTransactions();
// Runs a statement on the scheme as superuser; "&s" stands for the schema.
QVariant exec(const QString& sql);

// A case with its own program folder, the process objects, scripted dialogs, and the data
// module logged in to the suite's scheme.
class LoggedIn : public kvrtest::WindowCase {
protected:
    void SetUp() override;
    void TearDown() override;
    // Queues the operator's answer to the next login dialog.
    void answerLogin();
    // Ends the server side of the operator's session without the session knowing: whatever
    // still talks to the server after this fails.
    void cutServerSession();

    std::unique_ptr<app::TdmMain> dm;
};

}  // namespace clienttest
