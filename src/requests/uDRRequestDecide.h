// Accepting and denying the marked requests of the request list: each marked row shown is
// sent, in list order, to the package procedure of its kind; then the session commits and
// the list is read again.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

namespace db {
class Package;
class Query;
}  // namespace db

namespace requests {

// What accepting asks of its window: a request parameter of the window's session and scheme
// (0 when it does not exist), and the dialog of the period and price of one run, which sets
// its values only on OK.
struct TDRDecisionHost {
    QWidget* owner = nullptr;
    std::function<double(const QString& name)> param;
    std::function<bool(QDate& begin, double& price, QDate& end)> selectSettings;
};

// True when the rows were sent, the session committed and the list refreshed; false when
// nothing was sent (no marked row, told in an error box; the question answered with anything
// but OK; the period dialog cancelled). A server error stops at its row and propagates: the
// rows before it stay sent, the rest are not, and neither a commit nor a refresh follows.
bool ConfirmMarkedRequests(db::Query& list, db::Package& package, const TDRDecisionHost& host);
bool DenyMarkedRequests(db::Query& list, db::Package& package, QWidget* owner);

// The end of an OIL request's period: its start plus the parameter's days, as the whole
// number of days below the sum.
QDate OilPeriodEnd(const QDate& start, double periodDays);

}  // namespace requests
