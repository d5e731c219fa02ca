// The filter dialog. It opens on the list's current filter when that is a text this dialog
// made; any other filter is named and left alone until OK replaces it.
#include "FilterDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "FilterConditionRow.h"
#include "SafeCall.h"

namespace duderav {

FilterDialog::FilterDialog(gridtools::IDataSet& dataSet, const std::vector<int>& fields,
                           const QString& caption, const ToolTexts& texts, QWidget* parent)
    : QDialog(parent),
      dataSet_(dataSet),
      texts_(texts),
      fields_(fields),
      rowsLayout_(nullptr),
      all_(new QRadioButton(texts(Text::FilterAll), this)),
      any_(new QRadioButton(texts(Text::FilterAny), this)),
      expression_(new QLabel(this)) {
    setObjectName(QStringLiteral("dlgFilter"));
    setWindowTitle(caption.isEmpty() ? texts(Text::FilterTitle)
                                     : texts(Text::FilterTitle) + QStringLiteral(" — ") + caption);

    auto* heading = new QLabel(texts(Text::FilterConditions), this);
    heading->setObjectName(QStringLiteral("lblConditions"));

    auto* rowsWidget = new QWidget;
    rowsWidget->setObjectName(QStringLiteral("wgtConditions"));
    rowsLayout_ = new QVBoxLayout(rowsWidget);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrConditions"));
    scroll->setWidget(rowsWidget);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(150);

    auto* addButton = new QPushButton(texts(Text::FilterAdd), this);
    addButton->setObjectName(QStringLiteral("btnAddCondition"));
    addButton->setAutoDefault(false);
    all_->setObjectName(QStringLiteral("rbAll"));
    any_->setObjectName(QStringLiteral("rbAny"));
    auto* joins = new QButtonGroup(this);
    joins->addButton(all_);
    joins->addButton(any_);
    all_->setChecked(true);
    auto* joinLine = new QHBoxLayout;
    joinLine->addWidget(addButton);
    joinLine->addStretch();
    joinLine->addWidget(all_);
    joinLine->addWidget(any_);

    expression_->setObjectName(QStringLiteral("lblExpression"));
    expression_->setWordWrap(true);
    expression_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    expression_->setTextFormat(Qt::PlainText);

    auto* box = new QDialogButtonBox(this);
    box->setObjectName(QStringLiteral("buttonBox"));
    auto* clearButton = box->addButton(texts(Text::FilterClear), QDialogButtonBox::ResetRole);
    clearButton->setObjectName(QStringLiteral("btnClear"));
    auto* okButton = box->addButton(texts(Text::Ok), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("btnOk"));
    okButton->setDefault(true);
    auto* cancelButton = box->addButton(texts(Text::Cancel), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(scroll, 1);
    layout->addLayout(joinLine);
    layout->addWidget(expression_);

    const QString current = dataSet.filter();
    const auto wanted = FilterExpression::parse(dataSet, current, fields);
    if (!wanted) {
        auto* foreign = new QLabel(texts(Text::FilterForeign).arg(current), this);
        foreign->setObjectName(QStringLiteral("lblForeign"));
        foreign->setWordWrap(true);
        foreign->setTextFormat(Qt::PlainText);
        layout->addWidget(foreign);
    }
    layout->addWidget(box);

    if (wanted && !wanted->conditions.empty()) {
        for (const FilterCondition& condition : wanted->conditions) {
            addRow()->setCondition(condition);
        }
        (wanted->any ? any_ : all_)->setChecked(true);
    } else {
        addRow();
    }

    connect(addButton, &QPushButton::clicked, this, [this] {
        FilterConditionRow* row = addRow();
        row->valueEdit()->setFocus();
    });
    connect(all_, &QRadioButton::toggled, this, [this] { showExpression(); });
    connect(okButton, &QPushButton::clicked, this, [this] { apply(false); });
    connect(clearButton, &QPushButton::clicked, this, [this] { apply(true); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    showExpression();
    resize(sizeHint().expandedTo(QSize(620, 0)));
    if (!rows_.empty()) {
        rows_.front()->valueEdit()->setFocus();
    }
}

FilterSpec FilterDialog::wanted() const {
    FilterSpec result;
    result.any = any_->isChecked();
    for (const FilterConditionRow* row : rows_) {
        result.conditions.push_back(row->condition());
    }
    return result;
}

FilterConditionRow* FilterDialog::addRow() {
    auto* row = new FilterConditionRow(
        dataSet_, fields_, texts_, [this] { showExpression(); }, rowsLayout_->parentWidget());
    rowsLayout_->insertWidget(static_cast<int>(rows_.size()), row);
    rows_.push_back(row);
    row->setIndex(static_cast<int>(rows_.size()) - 1);
    connect(row->removeButton(), &QToolButton::clicked, this, [this, row] { removeRow(row); });
    showExpression();
    return row;
}

void FilterDialog::removeRow(FilterConditionRow* row) {
    const auto found = std::find(rows_.begin(), rows_.end(), row);
    if (found == rows_.end()) {
        return;
    }
    rows_.erase(found);
    // Removed from under its own button's click: delete once the click is over.
    row->hide();
    row->setParent(nullptr);
    row->deleteLater();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->setIndex(static_cast<int>(i));
    }
    showExpression();
}

void FilterDialog::showExpression() {
    if (expression_ == nullptr || all_ == nullptr) {
        return;
    }
    const FilterExpression::Rendered rendered =
        FilterExpression::render(dataSet_, wanted(), texts_);
    if (!rendered.error.isEmpty()) {
        expression_->setText(rendered.error);
    } else if (rendered.text.isEmpty()) {
        expression_->setText(texts_(Text::FilterNone));
    } else {
        expression_->setText(texts_(Text::FilterShows).arg(rendered.text));
    }
}

void FilterDialog::apply(bool clear) {
    safeCall(dataSet_.host(), texts_, texts_(Text::FilterTitle), [&] {
        QString text;
        if (!clear) {
            const FilterExpression::Rendered rendered =
                FilterExpression::render(dataSet_, wanted(), texts_);
            if (!rendered.error.isEmpty()) {
                dataSet_.host().showMessage(texts_(Text::FilterTitle), rendered.error, false);
                if (rendered.badCondition >= 0 &&
                    rendered.badCondition < static_cast<int>(rows_.size())) {
                    rows_[static_cast<std::size_t>(rendered.badCondition)]->valueEdit()->setFocus();
                }
                return;
            }
            text = rendered.text;
        }
        if (applyToDataSet(dataSet_.host(), texts_(Text::FilterTitle), texts_(Text::FilterFailed),
                           dataSet_.filter(), text,
                           [&](const QString& filter) { return dataSet_.setFilter(filter); })) {
            accept();
        }
    });
}

}  // namespace duderav
