// The sort dialog. A field is either available or chosen, never both; the available list
// keeps the data set's field order.
#include "SortDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "SafeCall.h"
#include "ToolFields.h"

namespace duderav {

namespace {

constexpr int kFieldRole = Qt::UserRole;
constexpr int kDescendingRole = Qt::UserRole + 1;

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QLatin1String(name));
    result->setAutoDefault(false);
    return result;
}

}  // namespace

SortDialog::SortDialog(gridtools::IDataSet& dataSet, const std::vector<int>& fields,
                       const QString& caption, const ToolTexts& texts, QWidget* parent)
    : QDialog(parent),
      dataSet_(dataSet),
      texts_(texts),
      fields_(fields),
      available_(new QListWidget(this)),
      chosen_(new QTreeWidget(this)),
      addButton_(button(texts(Text::SortAdd) + QStringLiteral(" →"), "btnAdd", this)),
      removeButton_(button(QStringLiteral("← ") + texts(Text::SortRemove), "btnRemove", this)),
      upButton_(button(texts(Text::SortUp), "btnUp", this)),
      downButton_(button(texts(Text::SortDown), "btnDown", this)),
      ascending_(new QRadioButton(texts(Text::SortAscending), this)),
      descending_(new QRadioButton(texts(Text::SortDescending), this)) {
    setObjectName(QStringLiteral("dlgSort"));
    setWindowTitle(caption.isEmpty() ? texts(Text::SortTitle)
                                     : texts(Text::SortTitle) + QStringLiteral(" — ") + caption);

    // The order in force, by the labels the operator knows when it can be read back.
    const QString order = dataSet.order();
    const auto keysInForce = SortOrderText::parse(dataSet, order, fields);
    QString orderShown = order;
    if (keysInForce) {
        QStringList parts;
        for (const SortKey& key : *keysInForce) {
            const QString label = ToolFields::label(dataSet, key.field);
            parts << (key.descending ? texts(Text::SortKeyDescending).arg(label) : label);
        }
        orderShown = parts.join(QStringLiteral(", "));
    }
    auto* current = new QLabel(order.trimmed().isEmpty() ? texts(Text::SortCurrentDefault)
                                                         : texts(Text::SortCurrent).arg(orderShown),
                               this);
    current->setObjectName(QStringLiteral("lblCurrent"));
    current->setWordWrap(true);

    available_->setObjectName(QStringLiteral("lstAvailable"));
    available_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    chosen_->setObjectName(QStringLiteral("lstOrder"));
    chosen_->setColumnCount(2);
    chosen_->setHeaderLabels({texts(Text::SortColumnField), texts(Text::SortColumnDirection)});
    chosen_->setRootIsDecorated(false);
    chosen_->setSelectionMode(QAbstractItemView::SingleSelection);
    chosen_->header()->setStretchLastSection(false);
    chosen_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    chosen_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ascending_->setObjectName(QStringLiteral("rbAscending"));
    descending_->setObjectName(QStringLiteral("rbDescending"));
    auto* direction = new QButtonGroup(this);
    direction->addButton(ascending_);
    direction->addButton(descending_);
    ascending_->setChecked(true);

    auto* availableLabel = new QLabel(texts(Text::SortAvailable), this);
    availableLabel->setObjectName(QStringLiteral("lblAvailable"));
    availableLabel->setBuddy(available_);
    auto* chosenLabel = new QLabel(texts(Text::SortOrderBy), this);
    chosenLabel->setObjectName(QStringLiteral("lblOrder"));
    chosenLabel->setBuddy(chosen_);

    auto* moveButtons = new QVBoxLayout;
    moveButtons->addStretch();
    moveButtons->addWidget(addButton_);
    moveButtons->addWidget(removeButton_);
    moveButtons->addStretch();
    auto* keyButtons = new QVBoxLayout;
    keyButtons->addWidget(upButton_);
    keyButtons->addWidget(downButton_);
    keyButtons->addSpacing(12);
    keyButtons->addWidget(ascending_);
    keyButtons->addWidget(descending_);
    keyButtons->addStretch();

    auto* lists = new QGridLayout;
    lists->addWidget(availableLabel, 0, 0);
    lists->addWidget(chosenLabel, 0, 2);
    lists->addWidget(available_, 1, 0);
    lists->addLayout(moveButtons, 1, 1);
    lists->addWidget(chosen_, 1, 2);
    lists->addLayout(keyButtons, 1, 3);
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(2, 3);

    auto* box = new QDialogButtonBox(this);
    box->setObjectName(QStringLiteral("buttonBox"));
    auto* defaultButton = box->addButton(texts(Text::SortDefault), QDialogButtonBox::ResetRole);
    defaultButton->setObjectName(QStringLiteral("btnDefault"));
    auto* okButton = box->addButton(texts(Text::Ok), QDialogButtonBox::AcceptRole);
    okButton->setObjectName(QStringLiteral("btnOk"));
    okButton->setDefault(true);
    auto* cancelButton = box->addButton(texts(Text::Cancel), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(current);
    layout->addLayout(lists, 1);
    layout->addWidget(box);

    // Start from the order in force when this dialog can read it back.
    if (keysInForce) {
        for (const SortKey& key : *keysInForce) {
            auto* item = new QTreeWidgetItem(chosen_, {ToolFields::label(dataSet, key.field)});
            item->setData(0, kFieldRole, key.field);
            setDirection(item, key.descending);
        }
    }
    showAvailable();
    if (available_->count() > 0) {
        available_->setCurrentRow(0);
    }

    connect(addButton_, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(upButton_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(downButton_, &QPushButton::clicked, this, [this] { move(1); });
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(chosen_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        setDirection(item, !item->data(0, kDescendingRole).toBool());
        updateButtons();
    });
    connect(available_, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(chosen_, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(descending_, &QRadioButton::toggled, this, [this](bool on) {
        if (QTreeWidgetItem* item = chosen_->currentItem(); item != nullptr && item->isSelected()) {
            setDirection(item, on);
        }
    });
    connect(okButton, &QPushButton::clicked, this,
            [this] { apply(SortOrderText::build(dataSet_, keys())); });
    connect(defaultButton, &QPushButton::clicked, this, [this] { apply(QString()); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    updateButtons();
    resize(sizeHint().expandedTo(QSize(560, 320)));
}

std::vector<SortKey> SortDialog::keys() const {
    std::vector<SortKey> result;
    for (int i = 0; i < chosen_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = chosen_->topLevelItem(i);
        result.push_back(
            {item->data(0, kFieldRole).toInt(), item->data(0, kDescendingRole).toBool()});
    }
    return result;
}

void SortDialog::setDirection(QTreeWidgetItem* item, bool descending) {
    item->setData(0, kDescendingRole, descending);
    item->setText(1, texts_(descending ? Text::SortDescendingShort : Text::SortAscendingShort));
}

void SortDialog::showAvailable() {
    const std::vector<SortKey> chosen = keys();
    available_->clear();
    for (int field : fields_) {
        const bool taken = std::any_of(chosen.begin(), chosen.end(),
                                       [&](const SortKey& key) { return key.field == field; });
        if (!taken) {
            auto* item = new QListWidgetItem(ToolFields::label(dataSet_, field), available_);
            item->setData(kFieldRole, field);
        }
    }
}

void SortDialog::addSelected() {
    const QList<QListWidgetItem*> selected = available_->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // Selected items come in the order they were clicked; add them in list order.
    std::vector<int> rows;
    for (const QListWidgetItem* item : selected) {
        rows.push_back(available_->row(item));
    }
    std::sort(rows.begin(), rows.end());
    const int nextAvailable = rows.front();
    QTreeWidgetItem* last = nullptr;
    for (int row : rows) {
        const QListWidgetItem* source = available_->item(row);
        last = new QTreeWidgetItem(chosen_, {source->text()});
        last->setData(0, kFieldRole, source->data(kFieldRole));
        setDirection(last, false);
    }
    showAvailable();
    chosen_->setCurrentItem(last);
    available_->setCurrentRow(std::min(nextAvailable, available_->count() - 1));
    updateButtons();
}

void SortDialog::removeSelected() {
    QTreeWidgetItem* item = chosen_->currentItem();
    if (item == nullptr || !item->isSelected()) {
        return;
    }
    const int row = chosen_->indexOfTopLevelItem(item);
    delete chosen_->takeTopLevelItem(row);
    showAvailable();
    if (chosen_->topLevelItemCount() > 0) {
        chosen_->setCurrentItem(
            chosen_->topLevelItem(std::min(row, chosen_->topLevelItemCount() - 1)));
    }
    updateButtons();
}

void SortDialog::move(int step) {
    QTreeWidgetItem* item = chosen_->currentItem();
    if (item == nullptr) {
        return;
    }
    const int row = chosen_->indexOfTopLevelItem(item);
    const int target = row + step;
    if (target < 0 || target >= chosen_->topLevelItemCount()) {
        return;
    }
    chosen_->takeTopLevelItem(row);
    chosen_->insertTopLevelItem(target, item);
    chosen_->setCurrentItem(item);
    updateButtons();
}

void SortDialog::updateButtons() {
    QTreeWidgetItem* item = chosen_->currentItem();
    const bool keySelected = item != nullptr && item->isSelected();
    const int row = keySelected ? chosen_->indexOfTopLevelItem(item) : -1;
    addButton_->setEnabled(!available_->selectedItems().isEmpty());
    removeButton_->setEnabled(keySelected);
    upButton_->setEnabled(keySelected && row > 0);
    downButton_->setEnabled(keySelected && row + 1 < chosen_->topLevelItemCount());
    ascending_->setEnabled(keySelected);
    descending_->setEnabled(keySelected);
    if (keySelected) {
        const bool descending = item->data(0, kDescendingRole).toBool();
        (descending ? descending_ : ascending_)->setChecked(true);
    }
}

void SortDialog::apply(const QString& order) {
    safeCall(dataSet_.host(), texts_, texts_(Text::SortTitle), [&] {
        if (applyToDataSet(dataSet_.host(), texts_(Text::SortTitle), texts_(Text::SortFailed),
                           dataSet_.order(), order, [&](const QString& wantedOrder) {
                               return dataSet_.setOrder(wantedOrder);
                           })) {
            accept();
        }
    });
}

}  // namespace duderav
