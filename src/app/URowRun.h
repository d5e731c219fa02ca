// A run of server calls, one per row the operator chose, each kept by the server as it is
// made (the session commits every statement, the procedures commit themselves). The first
// failing call stops the run; its error goes on with how far the run got, in one message.
#pragma once

#include <QString>
#include <functional>

namespace db {
class Session;
}  // namespace db

namespace app {

class TRowRun {
public:
    // rows: how many rows the run is to send.
    TRowRun(db::Session* session, int rows);

    // Calls send for one row, named for the operator by row ("заявка № 50"). A db::Error of
    // the call is thrown on with its code and a message that names the row, tells how many
    // rows were done and saved before it, and that the rest were not sent.
    void Send(const QString& row, const std::function<void()>& send);
    int Done() const { return FDone; }

private:
    int FRows;
    int FDone = 0;
    // Rows done inside a transaction the caller opened are saved only by its commit.
    bool FInTransaction;
};

// The names of a row in the messages of a run.
QString RequestRowName(int requestId);
QString ClientRowName(int clientId);
QString ParamRowName(const QString& name);

}  // namespace app
