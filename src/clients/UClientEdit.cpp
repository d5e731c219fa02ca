// The client card and the main window's "Изменить состояние".
#include "clients/UClientEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "app/UClientQueries.h"
#include "clients/UClientEditUi.h"
#include "comunits/DialogHost.h"
#include "db/ControlsDisabled.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/StringTable.h"

namespace clients {

TfrmClientEdit::TfrmClientEdit(int clientId, int clientWho, int clientLnr, QWidget* parent)
    : TKvrBaseForm(parent),
      FUi(std::make_unique<TfrmClientEditUi>()),
      FClientId(clientId),
      FClientWho(clientWho),
      FClientLnr(clientLnr) {
    setObjectName(QStringLiteral("frmClientEdit"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    FUi->Build(*this);
    connect(FUi->btnOk, &QPushButton::clicked, this, [this] {
        btnOkClick();
        accept();
    });
    connect(FUi->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    SetTexts();
    FormCreate();
}

TfrmClientEdit::~TfrmClientEdit() = default;

void TfrmClientEdit::SetTexts() {
    FUi->SetTexts(*this);
}

void TfrmClientEdit::ShowClient(const ClientCard& card) {
    FUi->edName->setText(card.name);
    FUi->edEmail->setText(card.email);
    FUi->edDogovor->setText(card.dogovor);
    FUi->cbState->clear();
    FUi->cbState->addItems(card.states);
    FUi->cbState->setCurrentIndex(FUi->cbState->findText(card.state, Qt::MatchExactly));
    FUi->memDescr->clear();
    const QString description = OneLineDescription(card.description);
    if (!description.isEmpty()) {
        FUi->memDescr->appendPlainText(description);
    }
}

std::optional<QString> TfrmClientEdit::ChosenState() const {
    if (FUi->cbState->currentIndex() < 0) {
        return std::nullopt;
    }
    return FUi->cbState->currentText();
}

QString OneLineDescription(const QString& text) {
    // Descriptions written on Windows break lines with CR LF, others with LF or CR alone;
    // each break of any kind becomes one blank.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return QString(text).replace(lineBreak, QStringLiteral(" ")).trimmed();
}

void EditClient(db::Query& clientQuery, QWidget* owner) {
    const db::ControlsDisabled disabled(clientQuery);
    clientQuery.requireConnection();
    if (!clientQuery.isActive() || clientQuery.currentRow() < 0) {
        return;
    }
    const auto text = [&](const char* name) {
        return clientQuery.fieldByName(QString::fromLatin1(name)).asString();
    };
    const auto integer = [&](const char* name) {
        return clientQuery.fieldByName(QString::fromLatin1(name)).asInteger();
    };

    TfrmClientEdit dialog(integer("CLIENT_ID"), integer("CLIENT_WHO"), integer("CLIENT_LNR"),
                          owner);
    dialog.SetTexts();
    // The state names come from the query's macros, so they are those of the language the
    // list was read in.
    dialog.ShowClient({text("CLIENT_NAME"), text("E_MAIL"), text("DOGOVOR"),
                       app::ClientStateNames(clientQuery), text("KVR_STATE"), text("DESCR")});

    if (comunits::dialogHost().exec(dialog) != QDialog::Accepted) {
        return;
    }
    // With no state selected the list holds no text to write back: the row keeps its own
    // rather than losing it.
    if (const std::optional<QString> state = dialog.ChosenState()) {
        clientQuery.edit();
        clientQuery.fieldByName(QStringLiteral("KVR_STATE")).setValue(*state);
        clientQuery.post();
    }
    if (db::Session* session = clientQuery.session()) {
        session->commit();
    }
}

}  // namespace clients
