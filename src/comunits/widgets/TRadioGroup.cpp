#include "comunits/widgets/TRadioGroup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace comunits {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    connect(&FGroup, &QButtonGroup::idClicked, this, [this](int id) { emit clicked(id); });
}

TRadioGroup* TRadioGroup::Create(QBoxLayout* layout, QWidget* parent, const char* name, int items,
                                 int checked) {
    auto* group = new TRadioGroup(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setItems(QStringList(items, QString()));
    if (QRadioButton* b = group->item(checked)) {
        b->setChecked(true);
    }
    layout->addWidget(group);
    return group;
}

void TRadioGroup::setItems(const QStringList& items) {
    const int chosen = itemIndex();
    for (QRadioButton* b : FButtons) {
        FGroup.removeButton(b);
        delete b;
    }
    FButtons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QString::number(i));
        FGroup.addButton(b, i);
        layout()->addWidget(b);
        FButtons.append(b);
    }
    // The choice stays while its item exists; no click: the operator chose nothing.
    if (QRadioButton* b = item(chosen)) {
        b->setChecked(true);
    }
}

void TRadioGroup::setItemText(int index, const QString& text) {
    if (QRadioButton* b = item(index)) {
        b->setText(text);
    }
}

void TRadioGroup::setTexts(const QString& title, std::initializer_list<const QString*> items) {
    setTitle(title);
    int index = 0;
    for (const QString* text : items) {
        setItemText(index++, *text);
    }
}

void TRadioGroup::setBeside(int index, QWidget* control) {
    QRadioButton* b = item(index);
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!b || !box) {
        return;
    }
    const int at = box->indexOf(b);
    box->removeWidget(b);
    auto* row = new QHBoxLayout;
    row->addWidget(b);
    row->addWidget(control, 1);
    box->insertLayout(at, row);
}

int TRadioGroup::itemIndex() const {
    return FGroup.checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    if (QRadioButton* b = item(index)) {
        b->setChecked(true);
        emit clicked(index);
    }
}

}  // namespace comunits
