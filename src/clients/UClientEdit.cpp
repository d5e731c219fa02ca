// The client card and the main window's "Изменить состояние".
#include "clients/UClientEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/UClientQueries.h"
#include "comunits/DialogHost.h"
#include "db/ControlsDisabled.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "lang/StringTable.h"

namespace clients {
namespace {

constexpr int kNameMaxLength = 122;
constexpr int kEmailMaxLength = 100;
// Wide enough for a full client name (40 characters) and most e-mail addresses.
constexpr int kEditWidthChars = 48;

QLabel* makeLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLineEdit* makeEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

TfrmClientEdit::TfrmClientEdit(int clientId, int clientWho, int clientLnr, QWidget* parent)
    : TKvrBaseForm(parent), FClientId(clientId), FClientWho(clientWho), FClientLnr(clientLnr) {
    setObjectName(QStringLiteral("frmClientEdit"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    Label1 = makeLabel("Label1", this);
    Label2 = makeLabel("Label2", this);
    Label3 = makeLabel("Label3", this);
    Label4 = makeLabel("Label4", this);
    Label5 = makeLabel("Label5", this);
    edName = makeEdit("edName", this);
    edName->setMaxLength(kNameMaxLength);
    edEmail = makeEdit("edEmail", this);
    edEmail->setMaxLength(kEmailMaxLength);
    edDogovor = makeEdit("edDogovor", this);
    cbState = new QComboBox(this);
    cbState->setObjectName(QStringLiteral("cbState"));
    cbState->setEditable(false);
    cbState->setEnabled(false);
    memDescr = new QPlainTextEdit(this);
    memDescr->setObjectName(QStringLiteral("memDescr"));
    memDescr->setReadOnly(true);
    memDescr->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memDescr->setTabChangesFocus(true);
    // Room for a description of 100 characters, wrapped.
    memDescr->setFixedHeight(fontMetrics().lineSpacing() * 4 + 2 * memDescr->frameWidth() + 8);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        btnOkClick();
        accept();
    });
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    const int editWidth = fontMetrics().averageCharWidth() * kEditWidthChars;
    edName->setMinimumWidth(editWidth);

    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->addRow(Label1, edName);
    fields->addRow(Label3, edEmail);
    fields->addRow(Label5, cbState);
    fields->addRow(Label4, edDogovor);
    fields->addRow(Label2, memDescr);
    // The description's label sits at the top of its box, not in its middle.
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTexts();
    FormCreate();
}

void TfrmClientEdit::SetTexts() {
    setWindowTitle(lang::rstrfmEditMainCaption);
    Label1->setText(lang::rstrfmEditLabel1);
    Label3->setText(lang::rstrfmEditLabel3);
    Label5->setText(lang::rstrfmEditLabel5);
    Label4->setText(lang::rstrfmEditLabel4);
    Label2->setText(lang::rstrfmEditLabel2);
    btnOk->setText(lang::rstrfmEditbtnOK);
    btnCancel->setText(lang::rstrfmEditbtnCancel);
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
    dialog.edName->setText(text("CLIENT_NAME"));
    dialog.edEmail->setText(text("E_MAIL"));
    dialog.edDogovor->setText(text("DOGOVOR"));
    dialog.cbState->clear();
    // The names come from the query's macros, so they are those of the language the list
    // was read in.
    dialog.cbState->addItems(app::ClientStateNames(clientQuery));
    dialog.cbState->setCurrentIndex(dialog.cbState->findText(text("KVR_STATE"), Qt::MatchExactly));
    dialog.memDescr->clear();
    const QString description = OneLineDescription(text("DESCR"));
    if (!description.isEmpty()) {
        dialog.memDescr->appendPlainText(description);
    }

    if (comunits::dialogHost().exec(dialog) != QDialog::Accepted) {
        return;
    }
    // With no state selected the list holds no text to write back: the row keeps its own
    // rather than losing it.
    if (dialog.cbState->currentIndex() >= 0) {
        clientQuery.edit();
        clientQuery.fieldByName(QStringLiteral("KVR_STATE"))
            .setValue(dialog.cbState->currentText());
        clientQuery.post();
    }
    if (db::Session* session = clientQuery.session()) {
        session->commit();
    }
}

}  // namespace clients
