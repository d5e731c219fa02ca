// The client card: name, e-mail, contract, web-cabinet state and description of the current
// client of a list, read-only. Accepting it writes the state shown back into the list's local
// row only; the web-cabinet state is kept by the server and the exchange, never by the console.
#pragma once

#include "comunits/uKvrBaseForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Query;
}

namespace clients {

class TfrmClientEdit : public comunits::TKvrBaseForm {
    Q_OBJECT

public:
    // The client's number, type and data source travel with the card; it does nothing with
    // them.
    TfrmClientEdit(int clientId, int clientWho, int clientLnr, QWidget* parent = nullptr);

    void SetTexts();

    int ClientId() const { return FClientId; }
    int ClientWho() const { return FClientWho; }
    int ClientLnr() const { return FClientLnr; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edDogovor = nullptr;
    QComboBox* cbState = nullptr;
    QPlainTextEdit* memDescr = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    // The dialog result alone decides; the button's own handler has nothing to do.
    void btnOkClick() {}

    int FClientId;
    int FClientWho;
    int FClientLnr;
};

// The description as the card shows it: line breaks as blanks, surrounding blanks dropped.
QString OneLineDescription(const QString& text);

// actEditClientExecute of the main window: shows the card of the list's current row and, on
// OK, puts the state shown into the local row and commits the list's session. The list's
// bound controls are disabled while the card is open and enabled again whatever happens.
void EditClient(db::Query& clientQuery, QWidget* owner);

}  // namespace clients
