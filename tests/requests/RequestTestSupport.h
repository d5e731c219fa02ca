// What the request suites share on their schemes: emptying the requests and parameters, and
// setting one acceptance parameter.
#pragma once

#include <QString>

#include "ClientTestSupport.h"

namespace requesttest {

// Empties the four request tables and the parameters; one service "АИ-95" (1) is there.
inline void clearRequests() {
    for (const char* table :
         {"dr_requests", "dd_requests", "oil_requests", "ilo_card_requests", "dr_params"}) {
        clienttest::exec(QStringLiteral("truncate &s.%1").arg(QLatin1String(table)));
    }
    clienttest::exec(
        QStringLiteral("insert into &s.services values (1, 'АИ-95') on conflict do nothing"));
}

inline void setParam(const char* name, double value) {
    clienttest::exec(
        QStringLiteral("insert into &s.dr_params values ('%1', %2) on conflict (dr_param_name) "
                       "do update set dr_param_value = excluded.dr_param_value")
            .arg(QLatin1String(name))
            .arg(value));
}

}  // namespace requesttest
