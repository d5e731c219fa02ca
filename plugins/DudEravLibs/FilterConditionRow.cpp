// A condition line. The value's placeholder tells what the field's type expects; operators
// that need no value switch the value off.
#include "FilterConditionRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "ToolFields.h"

namespace duderav {

using gridtools::FieldType;

namespace {

Text hintOf(FieldType type) {
    switch (type) {
        case FieldType::Integer:
        case FieldType::Float:
            return Text::HintNumber;
        case FieldType::Boolean:
            return Text::HintBoolean;
        case FieldType::Date:
            return Text::HintDate;
        case FieldType::Time:
            return Text::HintTime;
        case FieldType::DateTime:
            return Text::HintDateTime;
        default:
            return Text::HintText;
    }
}

bool needsValue(FilterOp op) {
    return op != FilterOp::IsEmpty && op != FilterOp::IsNotEmpty;
}

}  // namespace

FilterConditionRow::FilterConditionRow(const gridtools::IDataSet& dataSet,
                                       const std::vector<int>& fields, const ToolTexts& texts,
                                       std::function<void()> changed, QWidget* parent)
    : QWidget(parent),
      dataSet_(dataSet),
      texts_(texts),
      changed_(std::move(changed)),
      fieldBox_(new QComboBox(this)),
      operatorBox_(new QComboBox(this)),
      valueEdit_(new QLineEdit(this)),
      removeButton_(new QToolButton(this)) {
    for (int field : fields) {
        fieldBox_->addItem(ToolFields::label(dataSet, field), field);
    }
    fieldBox_->setMinimumContentsLength(18);
    fieldBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const std::pair<FilterOp, QString> operators[] = {
        {FilterOp::Equal, QStringLiteral("=")},
        {FilterOp::NotEqual, QStringLiteral("≠")},
        {FilterOp::Less, QStringLiteral("<")},
        {FilterOp::Greater, QStringLiteral(">")},
        {FilterOp::LessEqual, QStringLiteral("≤")},
        {FilterOp::GreaterEqual, QStringLiteral("≥")},
        {FilterOp::IsEmpty, texts(Text::OpIsEmpty)},
        {FilterOp::IsNotEmpty, texts(Text::OpIsNotEmpty)},
    };
    for (const auto& [op, text] : operators) {
        operatorBox_->addItem(text, static_cast<int>(op));
    }
    valueEdit_->setMinimumWidth(160);
    removeButton_->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    removeButton_->setToolTip(texts(Text::FilterRemove));
    removeButton_->setAutoRaise(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fieldBox_, 2);
    layout->addWidget(operatorBox_);
    layout->addWidget(valueEdit_, 3);
    layout->addWidget(removeButton_);

    connect(fieldBox_, &QComboBox::currentIndexChanged, this, [this] { fieldChanged(); });
    connect(operatorBox_, &QComboBox::currentIndexChanged, this, [this] { operatorChanged(); });
    connect(valueEdit_, &QLineEdit::textChanged, this, [this] { changed_(); });
    fieldChanged();
    operatorChanged();
}

void FilterConditionRow::setIndex(int index) {
    const QString suffix = QString::number(index);
    setObjectName(QStringLiteral("condition") + suffix);
    fieldBox_->setObjectName(QStringLiteral("cbField") + suffix);
    operatorBox_->setObjectName(QStringLiteral("cbOperator") + suffix);
    valueEdit_->setObjectName(QStringLiteral("edValue") + suffix);
    removeButton_->setObjectName(QStringLiteral("btnRemove") + suffix);
}

FilterCondition FilterConditionRow::condition() const {
    FilterCondition condition;
    condition.field = fieldBox_->currentIndex() >= 0 ? fieldBox_->currentData().toInt() : -1;
    condition.op = static_cast<FilterOp>(operatorBox_->currentData().toInt());
    condition.value = needsValue(condition.op) ? valueEdit_->text() : QString();
    return condition;
}

void FilterConditionRow::setCondition(const FilterCondition& condition) {
    fieldBox_->setCurrentIndex(std::max(0, fieldBox_->findData(condition.field)));
    operatorBox_->setCurrentIndex(
        std::max(0, operatorBox_->findData(static_cast<int>(condition.op))));
    valueEdit_->setText(condition.value);
}

void FilterConditionRow::fieldChanged() {
    showHint();
    changed_();
}

void FilterConditionRow::operatorChanged() {
    valueEdit_->setEnabled(needsValue(static_cast<FilterOp>(operatorBox_->currentData().toInt())));
    showHint();
    changed_();
}

void FilterConditionRow::showHint() {
    const bool wanted = valueEdit_->isEnabled() && fieldBox_->currentIndex() >= 0;
    valueEdit_->setPlaceholderText(
        wanted ? texts_(hintOf(dataSet_.fieldType(fieldBox_->currentData().toInt()))) : QString());
}

}  // namespace duderav
