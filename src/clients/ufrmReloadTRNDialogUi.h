// The controls of the transaction reload's period dialog, their layout and their texts.
#pragma once

class QDateTimeEdit;
class QDialog;
class QPushButton;
class QWidget;

namespace clients {

struct TfrmReloadTRNDialogUi {
    // Creates the controls inside the window and lays them out; the window connects them.
    void Build(QDialog& window);
    void SetTexts(QDialog& window);

    // The period selector: a begin and an end, each with a drop-down calendar.
    QWidget* sdtReloadTRNPeriod = nullptr;
    QDateTimeEdit* sdtReloadTRNPeriodBegin = nullptr;
    QDateTimeEdit* sdtReloadTRNPeriodEnd = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace clients
