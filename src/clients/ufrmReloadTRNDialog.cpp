// The period dialog of the transaction reload and the reload itself.
#include "clients/ufrmReloadTRNDialog.h"

#include <QDateTimeEdit>
#include <QPushButton>

#include "app/URowRun.h"
#include "clients/ufrmReloadTRNDialogUi.h"
#include "comunits/DialogHost.h"
#include "comunits/uClockTime.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uMessageBoxes.h"
#include "db/Field.h"
#include "db/Package.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/StringTable.h"

namespace clients {
namespace {

using comunits::ModalResult;
using comunits::TMsgDlgType;

// The product has this text outside its string table, so it is the same in every language.
const char* const kInvalidPeriod = "Неверный период";

QDateTime withMilliseconds(const QDateTime& value, int ms) {
    const QTime time = value.time();
    return QDateTime(value.date(), QTime(time.hour(), time.minute(), time.second(), ms),
                     value.timeSpec());
}

// What one call of the package needs: the client as the list holds it, and the period.
class Reloader {
public:
    Reloader(db::Query& query, db::Package& pack, const ReloadPeriod& period)
        : FQuery(query), FPack(pack), FPeriod(period) {}

    // The current row's client; its number of transactions concerned.
    int ReloadCurrent() {
        const auto integer = [this](const char* name) {
            return FQuery.fieldByName(QString::fromLatin1(name)).asInteger();
        };
        FPack.callProcedure(QStringLiteral("reload_transactions"),
                            {integer("CLIENT_ID"), integer("CLIENT_WHO"), integer("CLIENT_LNR"),
                             FPeriod.begin, FPeriod.end},
                            {QStringLiteral("trn_count")});
        return FPack.paramValue(QStringLiteral("trn_count")).toInt();
    }

    // Every marked row among those shown, through a filter of its own for the walk. The
    // list's filter, its current client and its controls come back also after an error.
    int ReloadMarked() {
        const QString oldText = FQuery.filter();
        const bool oldFiltered = FQuery.filtered();
        const QString shown = oldFiltered ? oldText.trimmed() : QString();
        const QStringList keyFields = {QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_LNR")};
        const QVariantList key = {FQuery.value(keyFields[0]), FQuery.value(keyFields[1])};
        const auto restore = [&] {
            FQuery.setFiltered(false);
            FQuery.setFilter(oldText);
            FQuery.setFiltered(oldFiltered);
            FQuery.locate(keyFields, key);
            FQuery.enableControls();
        };
        FQuery.disableControls();
        int total = 0;
        try {
            FQuery.setFiltered(false);
            FQuery.setFilter(shown.isEmpty() ? QStringLiteral("RCHECK=1")
                                             : QStringLiteral("(%1) AND (RCHECK=1)").arg(shown));
            FQuery.setFiltered(true);
            app::TRowRun run(FPack.session(), FQuery.recordCount());
            for (int row = 0; row < FQuery.recordCount(); ++row) {
                FQuery.setCurrentRow(row);
                run.Send(
                    app::ClientRowName(FQuery.fieldByName(QStringLiteral("CLIENT_ID")).asInteger()),
                    [&] { total += ReloadCurrent(); });
            }
        } catch (...) {
            // The call's error is what the operator must see, not a failure of putting back.
            try {
                restore();
            } catch (...) {
            }
            throw;
        }
        restore();
        return total;
    }

private:
    db::Query& FQuery;
    db::Package& FPack;
    ReloadPeriod FPeriod;
};

bool hasMarkedRow(const db::Query& query) {
    const int mark = query.fieldIndex(comunits::kMarkField);
    if (mark < 0) {
        return false;
    }
    for (int row = 0; row < query.recordCount(); ++row) {
        if (query.value(row, mark).toInt() == 1) {
            return true;
        }
    }
    return false;
}

}  // namespace

ReloadPeriod PreviousMonth(const QDateTime& now) {
    const QDate today = now.date();
    const QDate firstOfThisMonth(today.year(), today.month(), 1);
    return {QDateTime(firstOfThisMonth.addMonths(-1), QTime(0, 0, 0, 0), Qt::LocalTime),
            QDateTime(firstOfThisMonth.addDays(-1), QTime(23, 59, 59, 999), Qt::LocalTime)};
}

TfrmReloadTRNDialog::TfrmReloadTRNDialog(QWidget* parent)
    : TKvrBaseForm(parent), FUi(std::make_unique<TfrmReloadTRNDialogUi>()) {
    setObjectName(QStringLiteral("frmReloadTRNDialog"));
    // Fixed, no system menu, above the other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);

    FUi->Build(*this);
    connect(FUi->btnOk, &QPushButton::clicked, this,
            [this] { comunits::RunGuarded([this] { btnOkClick(); }); });
    connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    const ReloadPeriod offered = PreviousMonth(comunits::ClockNow());
    SetPeriod(offered.begin, offered.end);
    SetTexts();
    FormCreate();
    // Enter takes the period offered.
    FUi->btnOk->setFocus();
}

TfrmReloadTRNDialog::~TfrmReloadTRNDialog() = default;

void TfrmReloadTRNDialog::SetTexts() {
    FUi->SetTexts(*this);
}

void TfrmReloadTRNDialog::SetPeriod(const QDateTime& begin, const QDateTime& end) {
    FUi->sdtReloadTRNPeriodBegin->setDateTime(begin);
    FUi->sdtReloadTRNPeriodEnd->setDateTime(end);
}

// The boxes show whole seconds: the begin is the first instant of its second, the end the
// last one of its own, so an end of 23:59:59 takes in the whole last second of a day.
QDateTime TfrmReloadTRNDialog::DateBegin() const {
    return withMilliseconds(FUi->sdtReloadTRNPeriodBegin->dateTime(), 0);
}

QDateTime TfrmReloadTRNDialog::DateEnd() const {
    return withMilliseconds(FUi->sdtReloadTRNPeriodEnd->dateTime(), 999);
}

void TfrmReloadTRNDialog::btnOkClick() {
    if (withMilliseconds(FUi->sdtReloadTRNPeriodEnd->dateTime(), 0) < DateBegin()) {
        comunits::ShowMessageDlg(QString::fromUtf8(kInvalidPeriod), TMsgDlgType::mtError,
                                 {ModalResult::OK});
        return;
    }
    accept();
}

void ReloadTransactions(db::Query& clientQuery, db::Package& pack, QWidget* owner) {
    clientQuery.requireConnection();
    if (!clientQuery.isActive() || clientQuery.currentRow() < 0) {
        return;
    }
    TfrmReloadTRNDialog dialog(owner);
    if (comunits::dialogHost().exec(dialog) != QDialog::Accepted) {
        return;
    }
    Reloader reloader(clientQuery, pack, {dialog.DateBegin(), dialog.DateEnd()});
    const int total =
        hasMarkedRow(clientQuery) ? reloader.ReloadMarked() : reloader.ReloadCurrent();
    if (db::Session* session = pack.session()) {
        session->commit();
    }
    comunits::ShowMessageDlg(
        lang::vrstrCountOfRefreshTRN + QStringLiteral(": ") + QString::number(total),
        TMsgDlgType::mtInformation, {ModalResult::OK});
}

}  // namespace clients
