// Driving windows as the operator does: an action only when it is offered, and real mouse
// and key events on the widgets.
#pragma once

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

class QAction;
class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace kvrtest {

// The control of that type and object name inside the window. A missing one throws, which
// fails the test with the name (GoogleTest reports what an exception says).
template <class T>
T& child(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        throw std::runtime_error(std::string("no ") + T::staticMetaObject.className() + " \"" +
                                 name + "\" in " + window.metaObject()->className() + " \"" +
                                 window.objectName().toStdString() + "\"");
    }
    return *found;
}

// Triggers the action when the operator could reach it: enabled and visible.
::testing::AssertionResult trigger(QAction* action);
// The same for the window's action of that object name; a missing one fails with its name.
::testing::AssertionResult trigger(const QObject& window, const char* actionName);

// A click or a double click in the middle of the cell.
void clickCell(QAbstractItemView& view, const QModelIndex& index);
void doubleClickCell(QAbstractItemView& view, const QModelIndex& index);

// Shows the window, makes it the active one and focuses the widget, so keys and shortcuts
// go where the operator's would.
::testing::AssertionResult activate(QWidget& window, QWidget* focus);

// Presses and releases the key combination on the widget that has the focus.
void press(QWidget& widget, const QKeySequence& keys);

// Types the text into the widget key by key, any characters (QTest's own typing knows ASCII only).
void typeText(QWidget& widget, const QString& text);

}  // namespace kvrtest
