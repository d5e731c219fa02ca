/*
 * Turns the marks in the request list into server calls. Confirming and denying follow one path:
 * disable the list's controls, ask the user, walk the shown rows, commit, refresh. Confirming also
 * settles one period and price before the walk, from the dialog or the parameters, and shares them
 * between the DR and DD rows, while an OIL row gets its period from its own start date. The walk
 * moves the list's current row, and the confirm callback depends on that.
 */
#include "requests/uDRRequestDecide.h"

#include <QDateTime>
#include <QVariantList>
#include <cmath>

#include "app/URowRun.h"
#include "comunits/uClockTime.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uMessageBoxes.h"
#include "db/ControlsDisabled.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/StringTable.h"
#include "requests/uDRParams.h"
#include "requests/uDRRequestQuery.h"

namespace requests {
namespace {

using comunits::ModalResult;
using comunits::MsgKind;

const QString kMarked = comunits::kMarkedText;

bool isMarked(const db::Query& list, int row, int checkField) {
    return list.value(row, checkField).toString() == kMarked;
}

// The first marked row shown of one of the kinds (any kind when none is given), or -1.
int findMarked(const db::Query& list, std::initializer_list<int> kinds = {}) {
    // An empty kind list accepts the first mark found, whatever its kind. The callers test the
    // result only for being negative, so which row it names does not matter to them.
    const int check = list.fieldIndex(comunits::kMarkField);
    const int kind = list.fieldIndex(QStringLiteral("TYPE_CHANGE"));
    for (int row = 0; row < list.recordCount(); ++row) {
        if (!isMarked(list, row, check)) {
            continue;
        }
        if (kinds.size() == 0) {
            return row;
        }
        const int rowKind = list.value(row, kind).toInt();
        for (int wanted : kinds) {
            if (rowKind == wanted) {
                return row;
            }
        }
    }
    return -1;
}

// Nothing marked: the error box; otherwise the question, true on OK.
bool askForMarked(const db::Query& list, QWidget* owner, const QString& question) {
    if (findMarked(list) < 0) {
        comunits::PlatformMessageBox(owner, lang::rstrNotSelectedRecords, lang::vrstrError,
                                     MsgKind::Error, {ModalResult::OK});
        return false;
    }
    return comunits::PlatformMessageBox(owner, question, lang::vrstrconfirmation,
                                        MsgKind::Information,
                                        {ModalResult::OK, ModalResult::Cancel}) == ModalResult::OK;
}

// Visits every row shown from the first, as the current row, and hands each marked one to
// the sender with its kind and request number. An error stops the run with a message that
// says how far it got: the calls before it are kept by the server.
void sendMarked(db::Query& list, const std::function<void(int kind, int requestId)>& send) {
    const int check = list.fieldIndex(comunits::kMarkField);
    const int kind = list.fieldIndex(QStringLiteral("TYPE_CHANGE"));
    const int id = list.fieldIndex(QStringLiteral("REQUEST_ID"));
    int marked = 0;
    for (int row = 0; row < list.recordCount(); ++row) {
        marked += isMarked(list, row, check) ? 1 : 0;
    }
    // The marks are counted beforehand because the run takes their total before the first row is
    // sent.
    app::TRowRun run(list.session(), marked);
    // Moving the current row, rather than just counting an index, lets the callback read further
    // fields of the row being sent through currentRow().
    for (list.first(); !list.eof(); list.next()) {
        const int row = list.currentRow();
        if (isMarked(list, row, check)) {
            const int requestId = list.value(row, id).toInt();
            run.Send(app::RequestRowName(requestId),
                     [&] { send(list.value(row, kind).toInt(), requestId); });
        }
    }
}

void commitAndRefresh(db::Query& list) {
    if (db::Session* session = list.session()) {
        // A commit that throws skips the refresh, so the list stays as it was read.
        session->commit();
    }
    list.refresh();
}

QDate today() {
    return comunits::ClockNow().date();
}

}  // namespace

QDate OilPeriodEnd(const QDate& start, double periodDays) {
    // The finite test must precede the cast below, since converting NaN or infinity to an integer
    // is undefined in C++. An invalid start also gives an invalid date.
    if (!start.isValid() || !std::isfinite(periodDays)) {
        return {};
    }
    // Rounds down: a start of 10 March with 30.9 days gives 30 days and so 9 April.
    return start.addDays(static_cast<qint64>(std::floor(periodDays)));
}

bool ConfirmMarkedRequests(db::Query& list, db::Package& package, const TDRDecisionHost& host) {
    // Lives until the function returns, so it covers the question, the row walk and the refresh,
    // on early returns and exceptions too.
    db::ControlsDisabled suspended(list);
    if (!askForMarked(list, host.owner, lang::rstrConfirmSelectedRequests)) {
        return false;
    }
    QDate begin;
    QDate end;
    double price = 0;
    // The dialog's values serve DR and DD rows alone, so a selection without either goes to the
    // branch below even when the parameter is set.
    if (ParamIsSet(host.param(drparam::ShowSettings)) && findMarked(list, {rkDR, rkDD}) >= 0) {
        if (!host.selectSettings(begin, price, end)) {
            return false;
        }
    } else {
        // Without the dialog the period starts today and runs for the whole days of the parameter.
        begin = today();
        end = begin.addDays(ParamWholeDays(host.param(drparam::PeriodDays)));
        price = host.param(drparam::Price);
    }
    const int dateBegin = list.fieldIndex(QStringLiteral("DATE_BEGIN"));
    sendMarked(list, [&](int kind, int requestId) {
        switch (kind) {
            case rkDR:
                package.callProcedure(QStringLiteral("dr_request_confirm"),
                                      {requestId, begin, end, price});
                break;
            case rkDD:
                package.callProcedure(QStringLiteral("dd_request_confirm"),
                                      {requestId, begin, end, price});
                break;
            case rkOIL: {
                // Relies on sendMarked having made this row current. A null DATE_BEGIN becomes an
                // invalid date, and OilPeriodEnd then returns an invalid one too.
                const QDate start = list.value(list.currentRow(), dateBegin).toDateTime().date();
                package.callProcedure(
                    QStringLiteral("oil_request_confirm"),
                    {requestId, start, OilPeriodEnd(start, host.param(drparam::OilPeriodDays))});
                break;
            }
            // A marked row of another kind, such as rkILOCard, makes no server call.
            default:
                break;
        }
    });
    commitAndRefresh(list);
    return true;
}

bool DenyMarkedRequests(db::Query& list, db::Package& package, QWidget* owner) {
    db::ControlsDisabled suspended(list);
    if (!askForMarked(list, owner, lang::rstrDenySelectedRequests)) {
        return false;
    }
    sendMarked(list, [&](int kind, int requestId) {
        // Indexed by the kind, so the order must follow rkDR, rkDD, rkOIL; the range test below
        // keeps other kinds from reading past the array.
        const char* procedures[] = {"dr_request_deny", "dd_request_deny", "oil_request_deny"};
        if (kind >= rkDR && kind <= rkOIL) {
            package.callProcedure(QString::fromLatin1(procedures[kind]), {requestId});
        }
    });
    commitAndRefresh(list);
    return true;
}

}  // namespace requests
