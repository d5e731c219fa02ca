// The request window "Управление заявками": the requests of a date range from the four
// request views, narrowed by the radio groups, marked, accepted and denied, with the
// acceptance parameters one button away.
#pragma once

#include <QList>
#include <QPointer>

#include "comunits/forms/uMainBaseForm.h"
#include "comunits/uSearchFields.h"

class QAction;
class QLabel;
class QPushButton;
class QToolBar;

namespace db {
class Field;
class Package;
}  // namespace db

namespace comunits {
class TDBNavigator;
class TRadioGroup;
class TScrollDateTime;
class TwwDBGrid;
}  // namespace comunits

namespace requests {

struct TDRDecisionHost;

class TfmDRRequest : public comunits::TMainBaseForm {
    Q_OBJECT

public:
    TfmDRRequest(QWidget* owner, const QString& shema, db::Session* session);
    ~TfmDRRequest() override;

    comunits::TScrollDateTime* sdtDateFilter = nullptr;
    QPushButton* btnSetFilter = nullptr;
    QToolBar* tbActions = nullptr;
    comunits::TwwDBGrid* dbgrdDRRequest = nullptr;
    comunits::TDBNavigator* DBNavigator1 = nullptr;
    comunits::TRadioGroup* rgClientsType = nullptr;
    comunits::TRadioGroup* rgState = nullptr;
    comunits::TRadioGroup* rgRequestType = nullptr;
    comunits::TRadioGroup* rgChecks = nullptr;
    QLabel* shpDR = nullptr;
    QLabel* stDRColor = nullptr;
    QLabel* shpDD = nullptr;
    QLabel* stDDColor = nullptr;
    QLabel* shpOIL = nullptr;
    QLabel* stOILColor = nullptr;
    QLabel* shpILOCard = nullptr;
    QLabel* stILOCardColor = nullptr;
    db::Package* opZADADAdidoJobPack = nullptr;

    QAction* acCheckAll = nullptr;
    QAction* acUnCheckAll = nullptr;
    QAction* acInvertCheck = nullptr;
    QAction* acDRRequestConfirm = nullptr;
    QAction* acDRRequestDeny = nullptr;
    QAction* acDRSettings = nullptr;
    QAction* acSetFilter = nullptr;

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
    void BuildControls();
    void ReadAutoConfirm();
    void SetFieldTitles();
    TDRDecisionHost DecisionHost();
    void RunAction(QAction* action, void (TfmDRRequest::*handler)());

    bool FAutoConfirmDR = false;
    bool FAutoConfirmOIL = false;
    bool FShown = false;
    comunits::TSearchFields FSearchFields;
};

// Builds the window for the session and scheme, shows it modally and frees it; its result.
int ShowDRRequest(db::Session* session, const QString& shema, QWidget* owner = nullptr);

}  // namespace requests
