// The transaction reload: a dialog for the period, and the run that asks the server to queue
// the transactions of the chosen clients of that period for export again.
#pragma once

#include <QDateTime>
#include <memory>

#include "comunits/uKvrBaseForm.h"

namespace db {
class Package;
class Query;
}  // namespace db

namespace clients {

struct TfrmReloadTRNDialogUi;

struct ReloadPeriod {
    QDateTime begin;
    QDateTime end;
};

// The calendar month before the one of "now": its first day 00:00:00.000 to its last day
// 23:59:59.999, local time.
ReloadPeriod PreviousMonth(const QDateTime& now);

class TfrmReloadTRNDialog : public comunits::TKvrBaseForm {
    Q_OBJECT

public:
    // The period offered is the previous month, counted from platform::clock().
    explicit TfrmReloadTRNDialog(QWidget* parent = nullptr);
    ~TfrmReloadTRNDialog() override;

    void SetTexts();
    QDateTime DateBegin() const;
    QDateTime DateEnd() const;
    void SetPeriod(const QDateTime& begin, const QDateTime& end);

    // Accepts unless the period ends before it begins ("Неверный период"; the dialog stays).
    void btnOkClick();

private:
    std::unique_ptr<TfrmReloadTRNDialogUi> FUi;
};

// acReloadTRNExecute of the main window. Asks for the period, then calls the package's
// "reload_transactions" for every marked row that passes the list's filter (the current row
// when none is marked), commits, and shows the number of transactions concerned. The filter
// and the bound controls are back as they were also when a call fails; the error then goes
// on to the caller. Marks stay, the list is not re-read.
void ReloadTransactions(db::Query& clientQuery, db::Package& pack, QWidget* owner);

}  // namespace clients
