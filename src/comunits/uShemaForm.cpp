#include "comunits/uShemaForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comunits/uMessageBoxes.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uShemaFormUi.h"
#include "lang/StringTable.h"

namespace comunits {
namespace {

constexpr int kExitGlyph = 53;

std::filesystem::path toPath(const QString& s) {
    return std::filesystem::path(s.toStdU16String());
}

// The name prompt of a new scheme; empty optional when cancelled.
std::optional<QString> AskSchemeName(QWidget* owner, const TSchemeDialogTexts& texts) {
    QDialog prompt(owner);
    prompt.setObjectName(QStringLiteral("frmSchemeName"));
    prompt.setWindowTitle(texts.NewScheme);
    auto* label = new QLabel(texts.NameLabel, &prompt);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    auto* edit = new QLineEdit(&prompt);
    edit->setObjectName(QStringLiteral("edName"));
    edit->setMaxLength(255);
    auto* buttons = new QDialogButtonBox(&prompt);
    QPushButton* apply = buttons->addButton(texts.Apply, QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("btnApply"));
    apply->setDefault(true);
    QPushButton* cancel = buttons->addButton(texts.Cancel, QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &prompt, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &prompt, &QDialog::reject);
    auto* layout = new QVBoxLayout(&prompt);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    prompt.setMinimumWidth(320);
    if (dialogHost().exec(prompt) != QDialog::Accepted) {
        return std::nullopt;
    }
    return edit->text();
}

}  // namespace

TfrmShemaForm::TfrmShemaForm(const QString& iniFileName, const TSchemeDialogTexts& texts,
                             QWidget* parent)
    : TKvrBaseForm(parent),
      FTexts(texts),
      FSettings(std::make_unique<platform::IniFile>(toPath(iniFileName))),
      FSchemes(*FSettings),
      FUi(std::make_unique<TfrmShemaFormUi>()) {
    setObjectName(QStringLiteral("frmShemaForm"));
    setWindowTitle(texts.Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    FUi->Setup(*this, texts);
    FUi->tvSchemeList->installEventFilter(this);
    FUi->btnExit->installEventFilter(this);
    if (ProcessObjects::exists() && ProcessObjects::instance().resourceLibrary().IsLoaded()) {
        FUi->btnExit->setIcon(ProcessObjects::instance().resourceLibrary().Glyph(kExitGlyph));
    }

    connect(FUi->tvSchemeList, &QTreeWidget::currentItemChanged, this,
            [this] { tvSchemeListChange(); });
    connect(FUi->tvSchemeList, &QTreeWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { btnActivateSchemeClick(); }); });
    connect(FUi->btnNewScheme, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnNewSchemeClick(); }); });
    connect(FUi->btnDelScheme, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnDelSchemeClick(); }); });
    connect(FUi->btnActivateScheme, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btnActivateSchemeClick(); }); });
    connect(FUi->btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });

    FormCreate();
    FormShow();
}

TfrmShemaForm::~TfrmShemaForm() = default;

void TfrmShemaForm::FormShow() {
    FUi->tvSchemeList->clear();
    auto* root = new QTreeWidgetItem(FUi->tvSchemeList, {FTexts.EnableSchemes});
    for (const QString& name : FSchemes.Names()) {
        new QTreeWidgetItem(root, {name});
    }
    FUi->stActiveScheme->setText(FSchemes.GetActiveScheme());
    root->setExpanded(true);
    tvSchemeListChange();
}

QTreeWidgetItem* TfrmShemaForm::SelectedScheme() const {
    QTreeWidgetItem* item = FUi->tvSchemeList->currentItem();
    return item && item->parent() ? item : nullptr;
}

void TfrmShemaForm::tvSchemeListChange() {
    const bool scheme = SelectedScheme() != nullptr;
    FUi->btnDelScheme->setEnabled(scheme);
    FUi->btnActivateScheme->setEnabled(scheme);
}

void TfrmShemaForm::btnNewSchemeClick() {
    const auto name = AskSchemeName(this, FTexts);
    if (!name) {
        return;
    }
    FSchemes.AddScheme(*name, false);
    new QTreeWidgetItem(FUi->tvSchemeList->topLevelItem(0), {name->trimmed()});
}

void TfrmShemaForm::btnDelSchemeClick() {
    QTreeWidgetItem* item = SelectedScheme();
    if (!item) {
        return;
    }
    const QString name = item->text(0);
    if (PlatformMessageBox(this, QStringLiteral("\"%1\"").arg(name), FTexts.Delete,
                           MsgKind::Confirmation,
                           {ModalResult::Yes, ModalResult::No}) != ModalResult::Yes) {
        return;
    }
    FSchemes.DeleteScheme(name);
    delete item;
    tvSchemeListChange();
}

void TfrmShemaForm::btnActivateSchemeClick() {
    QTreeWidgetItem* item = SelectedScheme();
    if (!item) {
        return;
    }
    FSchemes.SetActiveScheme(item->text(0));
    FUi->stActiveScheme->setText(item->text(0));
    accept();
}

void TfrmShemaForm::btnExitClick() {
    accept();
}

bool TfrmShemaForm::eventFilter(QObject* watched, QEvent* event) {
    // The tree cannot be edited: a typed character only beeps.
    if (event->type() == QEvent::KeyPress &&
        (watched == FUi->tvSchemeList || watched == FUi->btnExit)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            QApplication::beep();
            // The button still takes its key: Space presses it.
            return watched == FUi->tvSchemeList;
        }
    }
    return TKvrBaseForm::eventFilter(watched, event);
}

QString ShowSchemeDialog(const QString& iniFileName, const TSchemeDialogTexts& texts,
                         QWidget* parent) {
    TfrmShemaForm form(iniFileName, texts, parent);
    dialogHost().exec(form);
    return form.Schemes().GetActiveScheme();
}

TSchemeDialogTexts SchemeDialogTextsFromTable() {
    return {lang::vrstrShemesDB,     lang::vrstrNewSheme,    lang::vrstrDelete,
            lang::vrstr_to_Activate, lang::rstrExitShort,    lang::vrstrActiveSheme,
            lang::vrstrEnableShemes, lang::rstrfmEditLabel1, lang::rstrApply,
            lang::vrstrCancel};
}

}  // namespace comunits
