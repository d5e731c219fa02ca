// The client card: name, e-mail, contract, web-cabinet state and description of the current
// client of a list, read-only. Accepting it writes the state shown back into the list's local
// row only; the web-cabinet state is kept by the server and the exchange, never by the console.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "comunits/uKvrBaseForm.h"

namespace db {
class Query;
}

namespace clients {

struct TfrmClientEditUi;

// What the card shows of a client.
struct ClientCard {
    QString name;
    QString email;
    QString dogovor;
    QStringList states;  // the names of the web-cabinet states, in the list's language
    QString state;       // the client's, selected when it is among them
    QString description;
};

class TfrmClientEdit : public comunits::TKvrBaseForm {
    Q_OBJECT

public:
    // The client's number, type and data source travel with the card; it does nothing with
    // them.
    TfrmClientEdit(int clientId, int clientWho, int clientLnr, QWidget* parent = nullptr);

    ~TfrmClientEdit() override;

    void SetTexts();
    // Puts the client into the controls; the description is shown on one line.
    void ShowClient(const ClientCard& card);
    // The state selected; none when the client's state has no name in the list.
    std::optional<QString> ChosenState() const;

    int ClientId() const { return FClientId; }
    int ClientWho() const { return FClientWho; }
    int ClientLnr() const { return FClientLnr; }

private:
    // The dialog result alone decides; the button's own handler has nothing to do.
    void btnOkClick() {}

    std::unique_ptr<TfrmClientEditUi> FUi;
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
