// The SQL of the client lists: one text for each row set (OC, OC and LNR, bonus club), for
// the main list and for the export list.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace app {

enum class ClientRowSet { NoLnr, IsLnr, BonusClub };

struct ClientQueryOptions {
    ClientRowSet rows = ClientRowSet::NoLnr;
    // The export list: the mark is the export flag, only clients in state 1, no contract,
    // description or state code.
    bool exportList = false;
};

// Text with the macros "shema", the name macros (Firm, Men, OC, LNR or BK, and the six
// state names) and the ordering macros "ORDER" and "FIELD".
QString ClientQuerySql(const ClientQueryOptions& options);
// The selects of the data sources the list joins with UNION ALL (OC, then LNR), with the
// macro "shema". Their columns agree in name and type.
QStringList ClientRowSources(const ClientQueryOptions& options);
// The texts the same list had in earlier releases, the newest first; the sort orders saved
// under their keys are taken over.
QStringList FormerClientQuerySql(const ClientQueryOptions& options);

// Gives a query the text, the default order (by client number) and the fields the grids
// show, with their widths and visibility.
void SetupClientQuery(db::Query& query, const ClientQueryOptions& options);
// The labels and the name macros (as SQL literals) from the string table.
void SetClientQueryTexts(db::Query& query, const ClientQueryOptions& options);

// Items of the radio groups of a client list.
enum ClientTypeItem { ctFirms = 0, ctPersons = 1, ctAllTypes = 2 };
enum StateItem { stInWork = 0, stNotInWork = 1, stAllStates = 2 };
enum ChecksItem { chMarked = 0, chUnmarked = 1, chAllChecks = 2 };
// What "select all", "deselect all" and "invert" do to the check of every row shown.
enum class MarkChange { Clear, Set, Invert };

// The local filter of the radio groups of a client list (their item indexes), the conditions
// joined by AND: the client type, a data-source condition (empty: none), the state and the
// selection.
QString ClientListFilter(int type, const QString& sourceCondition, int state, int checks);

// The state names in code order (0 to 5), as the state macros hold them.
QStringList ClientStateNames(const db::Query& query);

}  // namespace app
