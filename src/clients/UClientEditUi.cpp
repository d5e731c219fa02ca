// The client card's controls and layout.
#include "clients/UClientEditUi.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

void TfrmClientEditUi::Build(QDialog& window) {
    Label1 = makeLabel("Label1", &window);
    Label2 = makeLabel("Label2", &window);
    Label3 = makeLabel("Label3", &window);
    Label4 = makeLabel("Label4", &window);
    Label5 = makeLabel("Label5", &window);
    edName = makeEdit("edName", &window);
    edName->setMaxLength(kNameMaxLength);
    edEmail = makeEdit("edEmail", &window);
    edEmail->setMaxLength(kEmailMaxLength);
    edDogovor = makeEdit("edDogovor", &window);
    cbState = new QComboBox(&window);
    cbState->setObjectName(QStringLiteral("cbState"));
    cbState->setEditable(false);
    cbState->setEnabled(false);
    memDescr = new QPlainTextEdit(&window);
    memDescr->setObjectName(QStringLiteral("memDescr"));
    memDescr->setReadOnly(true);
    memDescr->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memDescr->setTabChangesFocus(true);
    // Room for a description of 100 characters, wrapped.
    memDescr->setFixedHeight(window.fontMetrics().lineSpacing() * 4 + 2 * memDescr->frameWidth() +
                             8);

    btnOk = new QPushButton(&window);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(&window);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    const int editWidth = window.fontMetrics().averageCharWidth() * kEditWidthChars;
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

    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(fields);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmClientEditUi::SetTexts(QDialog& window) {
    window.setWindowTitle(lang::rstrfmEditMainCaption);
    Label1->setText(lang::rstrfmEditLabel1);
    Label3->setText(lang::rstrfmEditLabel3);
    Label5->setText(lang::rstrfmEditLabel5);
    Label4->setText(lang::rstrfmEditLabel4);
    Label2->setText(lang::rstrfmEditLabel2);
    btnOk->setText(lang::rstrfmEditbtnOK);
    btnCancel->setText(lang::rstrfmEditbtnCancel);
}

}  // namespace clients
