/*
 * Reads and writes selection marks in query fields and keeps a state per data set for the record
 * counters. A mark change runs from SetCheckFldValue through the row's edit and post to
 * Set_ORDER_LINES_REPORT, which tells the server; the test for "marked" lies in IsMarkedValue
 * alone, so reading and writing agree. TChkStateList works apart from that: Add hooks it into a
 * query's open, close and reset events, Changed clears the state, and UpdateState hands the active
 * data set to the window's callback.
 */
#include "comunits/uChkCount.h"

#include <QWidget>

#include "comunits/uAssert.h"
#include "comunits/uCommonTexts.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uProcessObjects.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"

namespace comunits {
namespace {

// Recording is on by default: when the process objects do not exist, and when the key is missing.
bool storeSelect() {
    return !ProcessObjects::exists() || ProcessObjects::instance().selectionSettingsIni().readBool(
                                            "COM_SETTINGS", "StoreSelect", true);
}

}  // namespace

bool GetCheckFldValue(const db::Field* field) {
    Assert(field != nullptr, "TBaseForm.GetCheckFldValue: pFld=nil");
    return IsMarkedValue(*field, field->value());
}

// The comparison is exact: text " +" is unmarked, and so are integer 2 and float 0.5. A null
// number is unmarked too.
bool IsMarkedValue(const db::Field& field, const QVariant& value) {
    switch (field.dataType()) {
        case db::FieldType::String:
            return value.toString() == kMarkedText;
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
            return !value.isNull() && value.toLongLong() == 1;
        case db::FieldType::Float:
            return !value.isNull() && value.toDouble() == 1.0;
        case db::FieldType::Boolean:
            return value.toBool();
        default:
            return false;
    }
}

// The early return for an unchanged mark saves both the post and the server call, so repeating a
// call is cheap. A null field raises an assertion.
void SetCheckFldValue(db::Field* field, bool marked) {
    Assert(field != nullptr, "TBaseForm.SetCheckFldValue: pFld=nil");
    if (GetCheckFldValue(field) == marked) {
        return;
    }
    QVariant value;
    switch (field->dataType()) {
        case db::FieldType::String:
            value = QString(marked ? kMarkedText : kUnmarkedText);
            break;
        case db::FieldType::Integer:
        case db::FieldType::LargeInt:
        case db::FieldType::Float:
            value = marked ? 1 : 0;
            break;
        case db::FieldType::Boolean:
            value = marked;
            break;
        default:
            // A mark of another type: marking writes a null, unmarking nothing.
            if (!marked) {
                return;
            }
            break;
    }
    db::Query& query = *field->query();
    // A row the caller is already editing stays in edit, and its post is left to the caller;
    // otherwise the edit is opened and posted here.
    const bool editing = query.state() == db::Query::State::Edit;
    if (!editing) {
        query.edit();
    }
    field->setValue(value);
    if (!editing) {
        query.post();
    }
    // Runs after the local write, so a failure on the server cannot keep the mark from being set.
    if (storeSelect()) {
        Set_ORDER_LINES_REPORT(query, marked);
    }
}

void Set_ORDER_LINES_REPORT(db::Query& query, bool marked) {
    // Without either of these there is no row or no service to name to the server, so the query's
    // marks stay local and nothing is reported.
    db::Field* rowId = query.findField(QStringLiteral("ROWID_QUERY"));
    db::Macro* guid = query.findMacro(QStringLiteral("GUID_SERVICE"));
    if (!rowId || !guid) {
        return;
    }
    const QString procedure =
        QString::fromLatin1(marked ? "INS_ORDER_LINES_REPORT" : "DEL_ORDER_LINES_REPORT");
    // Errors end here as a message that also names the setting that controls the recording.
    // Nothing is rethrown, so the caller goes on with the mark already written.
    try {
        db::Package package;
        package.setSession(query.session());
        const db::Macro* shema = query.findMacro(QStringLiteral("Shema"));
        package.setQualifiedName((shema ? shema->value() : QString()) +
                                 QStringLiteral(".TEMP_SELECT_PACK"));
        package.callProcedure(procedure, {guid->value(), query.name(), rowId->asString()});
    } catch (const std::exception& e) {
        ComMessageBox(
            nullptr,
            QStringLiteral(
                "uComFunctions.Set_ORDER_LINES_REPORT: Error execution TEMP_SELECT_PACK.") +
                procedure + QStringLiteral(":\n") + QString::fromUtf8(e.what()).trimmed() +
                QStringLiteral("\n\"Settings.ini\": [COM_SETTINGS] StoreSelect=1"),
            QStringLiteral("Error"), ckInformation);
    }
}

struct TChkStateList::TChkState {
    // Turns null by itself when the query is destroyed, which UpdateState and ActiveDataSet rely
    // on.
    QPointer<db::Query> dataSet;
    QMetaObject::Connection refreshed;
    int state = 0;
};

// Derives both counter formats from the one shared text by replacing its "%s": "%d" for one
// number, "%d (%d)" for two. Each works on a copy, since replace changes the string it is called
// on. An empty grid lookup raises an assertion.
TChkStateList::TChkStateList(GridLookup gridLookup, QObject* parent)
    : QObject(parent), FGridLookup(std::move(gridLookup)) {
    Assert(static_cast<bool>(FGridLookup), "pEvent=nil");
    const QString counted = common::text(common::kReadFromDbRecords);
    FOneSetFormat =
        QLatin1Char(' ') + QString(counted).replace(QStringLiteral("%s"), QStringLiteral("%d"));
    FTwoSetFormat = QLatin1Char(' ') +
                    QString(counted).replace(QStringLiteral("%s"), QStringLiteral("%d (%d)"));
}

// Disconnects by hand because the reset handlers hold raw pointers to the items, and the items are
// destroyed before QObject's own destructor would break the connections.
TChkStateList::~TChkStateList() {
    for (auto& item : FItems) {
        disconnect(item->refreshed);
    }
}

// The first data set added becomes the active one, so a list that is not empty has an active item.
void TChkStateList::Add(db::Query& dataSet) {
    auto item = std::make_shared<TChkState>();
    TChkState* state = item.get();
    state->dataSet = &dataSet;
    // The handlers stay chained on the data set after this list is gone (another list may
    // have chained after them): then they only pass the event on.
    const std::weak_ptr<TChkState> alive = item;
    // The earlier handler runs first, so the update sees its effects. The item is owned by this
    // list alone, so a successful lock also shows that the list itself still exists.
    const auto hook = [this, alive](db::Query::Handler previous) {
        return [this, alive, previous](db::Query& q) {
            if (previous) {
                previous(q);
            }
            if (const auto s = alive.lock()) {
                Changed(*s);
            }
        };
    };
    dataSet.setAfterOpen(hook(dataSet.afterOpen()));
    dataSet.setAfterClose(hook(dataSet.afterClose()));
    // The raw pointer stays valid as FItems grows, because the vector moves the shared pointers
    // and not the items.
    state->refreshed =
        connect(&dataSet, &db::Query::resetDone, this, [this, state] { Changed(*state); });
    FItems.push_back(std::move(item));
    if (!FActiveItem) {
        FActiveItem = state;
    }
}

// A data set that was never added leaves the active one as it was. The callback is not run here; a
// caller that wants the counter redrawn calls UpdateState.
void TChkStateList::Activate(db::Query& dataSet) {
    for (auto& item : FItems) {
        if (item->dataSet == &dataSet) {
            FActiveItem = item.get();
            return;
        }
    }
}

db::Query* TChkStateList::ActiveDataSet() const {
    return FActiveItem ? FActiveItem->dataSet.data() : nullptr;
}

// An unknown data set gives 0, the same as one just reset.
int TChkStateList::StateOf(const db::Query& dataSet) const {
    for (const auto& item : FItems) {
        if (item->dataSet == &dataSet) {
            return item->state;
        }
    }
    return 0;
}

// An inactive data set is reset silently; its new state reaches the callback once it is active and
// UpdateState runs.
void TChkStateList::Changed(TChkState& state) {
    state.state = 0;
    if (&state == FActiveItem) {
        UpdateState();
    }
}

void TChkStateList::UpdateState() {
    if (FItems.empty()) {
        return;
    }
    Assert(FActiveItem != nullptr, "TChkStateList.UpdateState: FActiveItem=nil");
    if (FUpdateEvent && FActiveItem->dataSet) {
        FUpdateEvent(*FActiveItem->dataSet, FActiveItem->state);
    }
}

}  // namespace comunits
