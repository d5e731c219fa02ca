// Small pieces the pages of the settings window build their controls with.
#pragma once

#include <QWidget>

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

// "  text  ": the padded captions of the window's groups.
QString Padded(const QString& text);

}  // namespace exchange
