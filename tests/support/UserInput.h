// Driving windows as the operator does: an action only when it is offered, and real mouse
// and key events on the widgets.
#pragma once

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QString>

class QAction;
class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace kvrtest {

// Triggers the action when the operator could reach it: enabled and visible.
::testing::AssertionResult trigger(QAction* action);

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
