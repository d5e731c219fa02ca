// The request window "Управление заявками": the requests of a date range from the four
// request views, narrowed by the radio groups, marked, accepted and denied, with the
// acceptance parameters one button away.
#pragma once

#include <QDateTime>
#include <memory>

#include "comunits/forms/uMainBaseForm.h"
#include "comunits/uSearchFields.h"

class QAction;

namespace db {
class Package;
}

namespace requests {

struct TDRDecisionHost;
struct TfmDRRequestUi;

class TfmDRRequest : public comunits::TMainBaseForm {
    Q_OBJECT

public:
    TfmDRRequest(QWidget* owner, const QString& shema, db::Session* session);
    ~TfmDRRequest() override;

    // The range the list is read for, shown in the selector.
    void SetDateRange(const QDateTime& begin, const QDateTime& end);

    bool AutoConfirmDR() const { return FAutoConfirmDR; }
    bool AutoConfirmOIL() const { return FAutoConfirmOIL; }

    // Reads the list again for the range of the selector.
    void acSetFilterExecute();
    // The local filter of the four radio groups.
    void rgClientsTypeClick();
    void acCheckAllExecute();
    void acUnCheckAllExecute();
    void acInvertCheckExecute();
    void ActionList1Update();
    void acDRSettingsExecute();
    void acDRRequestConfirmExecute();
    void acDRRequestDenyExecute();

protected:
    void FormCreate() override;
    void FormShow() override;
    void SetTexts() override;
    void LoadImages() override;
    // Our grid with row colours gets its own interface object.
    TGridIntClass DynamicAssignGridIntClass(comunits::TDBGrid& grid) override;
    // Find starts on the field searched last in the list, not on the selected column.
    int FindStartColumn(comunits::IDBGrid& grid, db::Query& dataSet) override;
    void FindFinished(db::Query& dataSet, int column) override;

private:
    void ConnectControls();
    void ReadAutoConfirm();
    void SetFieldTitles();
    TDRDecisionHost DecisionHost();
    void RunAction(QAction* action, void (TfmDRRequest::*handler)());

    std::unique_ptr<TfmDRRequestUi> FUi;
    db::Package* opZADADAdidoJobPack = nullptr;

    bool FAutoConfirmDR = false;
    bool FAutoConfirmOIL = false;
    bool FShown = false;
    comunits::TSearchFields FSearchFields;
};

// Builds the window for the session and scheme, shows it modally and frees it; its result.
int ShowDRRequest(db::Session* session, const QString& shema, QWidget* owner = nullptr);

}  // namespace requests
