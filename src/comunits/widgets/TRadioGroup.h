// A group box of radio buttons with an item index, as the list windows' filter groups.
#pragma once

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <initializer_list>

namespace comunits {

class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    // A group of that many (still empty) items with one checked, added to a layout.
    static TRadioGroup* Create(QBoxLayout* layout, QWidget* parent, const char* name, int items,
                               int checked);

    // New items; the chosen index stays chosen when there still is an item of that index.
    void setItems(const QStringList& items);
    int count() const { return static_cast<int>(FButtons.size()); }
    QRadioButton* item(int index) const { return FButtons.value(index); }
    void setItemText(int index, const QString& text);
    // The title and the items' texts, in item order.
    void setTexts(const QString& title, std::initializer_list<const QString*> items);
    // Puts a control beside an item, on the item's row.
    void setBeside(int index, QWidget* control);
    int itemIndex() const;
    // Selecting an item runs the click handler, as choosing it does.
    void setItemIndex(int index);

signals:
    void clicked(int index);

private:
    QButtonGroup FGroup;
    QList<QRadioButton*> FButtons;
};

}  // namespace comunits
