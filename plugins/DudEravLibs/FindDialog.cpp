// The find dialog. The last text searched is kept for the process, so find, Enter repeats the
// search in the next call as well.
#include "FindDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "RowSearch.h"
#include "SafeCall.h"
#include "ToolFields.h"

namespace duderav {

namespace {

QString& lastText() {
    static QString text;
    return text;
}

}  // namespace

FindDialog::FindDialog(gridtools::IDataSet& dataSet, const std::vector<int>& fields, int startField,
                       const QString& caption, const ToolTexts& texts, QWidget* parent)
    : QDialog(parent),
      dataSet_(dataSet),
      texts_(texts),
      fieldBox_(new QComboBox(this)),
      textEdit_(new QLineEdit(this)),
      statusLabel_(new QLabel(this)),
      nextButton_(new QPushButton(texts(Text::FindNext), this)),
      previousButton_(new QPushButton(texts(Text::FindPrevious), this)) {
    setObjectName(QStringLiteral("dlgFind"));
    setWindowTitle(caption.isEmpty() ? texts(Text::FindTitle)
                                     : texts(Text::FindTitle) + QStringLiteral(" — ") + caption);

    fieldBox_->setObjectName(QStringLiteral("cbField"));
    for (int field : fields) {
        fieldBox_->addItem(ToolFields::label(dataSet, field), field);
    }
    const int startIndex = fieldBox_->findData(startField);
    fieldBox_->setCurrentIndex(startIndex >= 0 ? startIndex : 0);
    fieldBox_->setMinimumContentsLength(24);

    textEdit_->setObjectName(QStringLiteral("edText"));
    textEdit_->setText(lastText());
    textEdit_->selectAll();
    textEdit_->setClearButtonEnabled(true);

    auto* hint = new QLabel(texts(Text::FindHint), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    hint->setEnabled(false);  // drawn greyed: a note, not a control
    statusLabel_->setObjectName(QStringLiteral("lblStatus"));
    statusLabel_->setWordWrap(true);

    auto* form = new QFormLayout;
    auto* fieldLabel = new QLabel(texts(Text::FindField), this);
    fieldLabel->setObjectName(QStringLiteral("lblField"));
    fieldLabel->setBuddy(fieldBox_);
    auto* textLabel = new QLabel(texts(Text::FindText), this);
    textLabel->setObjectName(QStringLiteral("lblText"));
    textLabel->setBuddy(textEdit_);
    form->addRow(fieldLabel, fieldBox_);
    form->addRow(textLabel, textEdit_);

    nextButton_->setObjectName(QStringLiteral("btnNext"));
    nextButton_->setDefault(true);
    previousButton_->setObjectName(QStringLiteral("btnPrevious"));
    previousButton_->setAutoDefault(false);
    auto* closeButton = new QPushButton(texts(Text::Close), this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(nextButton_);
    buttons->addWidget(previousButton_);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(statusLabel_);
    layout->addStretch();
    layout->addLayout(buttons);

    const auto searchSafely = [this](bool forward) {
        safeCall(dataSet_.host(), texts_, texts_(Text::FindTitle), [&] { search(forward); });
    };
    connect(nextButton_, &QPushButton::clicked, this, [searchSafely] { searchSafely(true); });
    connect(previousButton_, &QPushButton::clicked, this, [searchSafely] { searchSafely(false); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(textEdit_, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    updateButtons();
    setMinimumWidth(400);
    textEdit_->setFocus();
}

void FindDialog::updateButtons() {
    const bool ready = !textEdit_->text().isEmpty() && fieldBox_->count() > 0;
    nextButton_->setEnabled(ready);
    previousButton_->setEnabled(ready);
}

void FindDialog::search(bool forward) {
    const QString text = textEdit_->text();
    const int field = fieldBox_->currentData().toInt();
    if (text.isEmpty() || fieldBox_->currentIndex() < 0) {
        return;
    }
    lastText() = text;
    searchedField_ = field;

    const RowSearch::Result found = RowSearch::find(dataSet_, field, text, forward);
    if (found.row < 0) {
        statusLabel_->clear();
        dataSet_.host().showMessage(texts_(Text::FindTitle),
                                    texts_(Text::FindNotFound).arg(text, fieldBox_->currentText()),
                                    false);
        return;
    }
    dataSet_.setCurrentRow(found.row);
    const Text note = !found.wrapped ? Text::FindFoundAt
                      : forward      ? Text::FindWrappedToStart
                                     : Text::FindWrappedToEnd;
    statusLabel_->setText(texts_(note).arg(found.row + 1).arg(dataSet_.rowCount()));
}

}  // namespace duderav
