// Selection marks held in a row's mark column ("RCHECK"), their record on the server, and
// the record counters of the data windows.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Field;
class Query;
}  // namespace db

class QWidget;

namespace comunits {

// Marked: text "+", integer or float exactly 1, boolean true; any other type is unmarked.
bool GetCheckFldValue(const db::Field* field);
// The same rule on a value of a field of that type.
bool IsMarkedValue(const db::Field& field, const QVariant& value);
// Writes the mark unless it already holds it; then, unless "StoreSelect" of "Settings.ini"
// ([COM_SETTINGS]) is off, records the change on the server.
void SetCheckFldValue(db::Field* field, bool marked);
// Only for a query with a field "ROWID_QUERY" and a macro "GUID_SERVICE": the scheme's
// TEMP_SELECT_PACK records the row as marked or unmarked. A failure is shown; the mark stays.
void Set_ORDER_LINES_REPORT(db::Query& query, bool marked);

// The counters of the data sets of a window: every open, close or refresh of a data set
// resets its state and, for the active one, runs the update.
class TChkStateList : public QObject {
    Q_OBJECT

public:
    using UpdateEvent = std::function<void(db::Query& dataSet, int state)>;
    using GridLookup = std::function<QWidget*(db::Query& dataSet)>;

    explicit TChkStateList(GridLookup gridLookup, QObject* parent = nullptr);
    ~TChkStateList() override;

    void Add(db::Query& dataSet);
    void Activate(db::Query& dataSet);
    void SetUpdateEvent(UpdateEvent event) { FUpdateEvent = std::move(event); }
    void UpdateState();

    // " Считано из БД %d записей" and " Считано из БД %d (%d) записей".
    const QString& OneSetFormat() const { return FOneSetFormat; }
    const QString& TwoSetFormat() const { return FTwoSetFormat; }
    db::Query* ActiveDataSet() const;
    int StateOf(const db::Query& dataSet) const;

private:
    struct TChkState;
    void Changed(TChkState& state);

    UpdateEvent FUpdateEvent;
    GridLookup FGridLookup;
    std::vector<std::shared_ptr<TChkState>> FItems;
    TChkState* FActiveItem = nullptr;
    QString FOneSetFormat;
    QString FTwoSetFormat;
};

}  // namespace comunits
