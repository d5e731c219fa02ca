// The field each data set's find dialog searched last, so that the next find on the same data
// set starts there.
#pragma once

#include <QHash>
#include <QString>

namespace db {
class Query;
}

namespace comunits {

class TSearchFields {
public:
    // The column of the field remembered for the data set; 0 when none is, or the data set no
    // longer has that field.
    int StartOf(const db::Query& dataSet) const;
    // Remembers the field of the column the dialog ended on, replacing the data set's earlier
    // one; a column outside the data set's fields is ignored.
    void Remember(const db::Query& dataSet, int column);

private:
    QHash<const db::Query*, QString> FFields;
};

}  // namespace comunits
