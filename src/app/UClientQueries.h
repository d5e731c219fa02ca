// The SQL of the client lists: one text for each row set (OC, OC and LNR, bonus club), for
// the main list and for the export list.
#pragma once

#include <QString>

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

}  // namespace app
