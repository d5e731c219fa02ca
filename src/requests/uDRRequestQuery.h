// The list of the request window: the query over the four request views with its text
// macros and fields, the date range it is read for, the local filter of the radio groups and
// the colour of each kind of request.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

namespace db {
class Query;
}

namespace requests {

// The kinds of request, as the column TYPE_CHANGE numbers them.
enum TDRRequestKind { rkDR = 0, rkDD = 1, rkOIL = 2, rkILOCard = 3 };

// The union (DR, DD, OIL, ILO card) restricted to :pBeginDate < DATE_OF <= :pEndDate, with
// the macros "shema", the name macros and the ordering macros "ORDER" and "FIELD".
QString DRRequestSql();

// Gives the query the text, the default order (by request number) and its fields, with
// their widths, formats and visibility.
void SetupDRRequestQuery(db::Query& query);
// Every name macro receives its translated text as an SQL literal; the fields their titles.
void SetDRRequestQueryTexts(db::Query& query);

// The range the window opens with: the last 30 days up to now.
struct TDRRequestRange {
    QDateTime begin;
    QDateTime end;
};
TDRRequestRange DefaultDRRequestRange(const QDateTime& now);
// Binds the range: from the begin date (no time of day) to 23:59:59 of the end date.
void SetDRRequestRange(db::Query& query, const QDate& begin, const QDate& end);

// Items of the radio groups, by position.
enum TRequestTypeItem { rtDRAndDD = 0, rtOIL = 1, rtILOCard = 2, rtAllRequests = 3 };
enum TClientsTypeItem { ctFirms = 0, ctPersons = 1, ctAllClients = 2 };
enum TStateItem { stReceived = 0, stAccepted = 1, stDenied = 2, stAllStates = 3 };
enum TChecksItem { chMarked = 0, chUnmarked = 1, chAllChecks = 2 };

// The local filter of the four groups (their item positions), conditions joined by AND in
// the order kind, client type, state, mark; empty when every group shows all.
QString DRRequestFilter(int requestType, int clientsType, int state, int checks);

// The background of a row of that kind; invalid for any other kind.
QColor DRRequestColor(int typeChange);

}  // namespace requests
