// Small pieces the pages of the settings window build their controls with.
#pragma once

#include <QWidget>

class QAction;
class QLineEdit;
class QToolButton;

namespace exchange {

// A control of that kind with its object name.
template <class T>
T* Named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// An input on the window colour, or on the button face when it is out of use.
void SetFace(QWidget* widget, bool inUse);

// Puts a stored value into the edit whole: a value longer than the edit takes widens its
// limit, so a value the operator leaves alone is saved as it came.
void ShowWhole(QLineEdit* edit, const QString& text);

// "  text  ": the padded captions of the window's groups.
QString Padded(const QString& text);

// An action with its object name, owned by owner.
QAction* NamedAction(QObject* owner, const char* name);
// A button that shows the action's text, hint and enabled state and triggers it.
QToolButton* ActionButton(QWidget* parent, const char* name, QAction* action);

}  // namespace exchange
