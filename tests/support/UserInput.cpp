/*
 * Turns a test's steps into Qt events and reports an unmet precondition as a GoogleTest failure
 * with its reason. Looking up an action by name ends in the pointer overload, so both share one
 * enabled-and-visible check. The mouse helpers aim at a view's viewport. The key helpers send to
 * the widget they are given, so a test that relies on focus or shortcuts calls activate() first.
 */
#include "support/UserInput.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace kvrtest {

::testing::AssertionResult trigger(QAction* action) {
    if (!action) {
        return ::testing::AssertionFailure() << "no such action";
    }
    // An action that is both disabled and hidden is reported as disabled.
    if (!action->isEnabled() || !action->isVisible()) {
        return ::testing::AssertionFailure() << action->objectName().toStdString() << " is "
                                             << (action->isEnabled() ? "hidden" : "disabled");
    }
    action->trigger();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult trigger(const QObject& window, const char* actionName) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
    if (!action) {
        return ::testing::AssertionFailure()
               << "no action \"" << actionName << "\" in " << window.metaObject()->className();
    }
    return trigger(action);
}

void clickCell(QAbstractItemView& view, const QModelIndex& index) {
    // visualRect() depends on the scroll position, so scrolling comes first.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      view.visualRect(index).center());
}

void doubleClickCell(QAbstractItemView& view, const QModelIndex& index) {
    view.scrollTo(index);
    const QPoint at = view.visualRect(index).center();
    // A double click arrives after the press and release of its first click.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

::testing::AssertionResult activate(QWidget& window, QWidget* focus) {
    window.show();
    window.activateWindow();
    // Activation can arrive as a window system event, so the queue runs before the check.
    QApplication::processEvents();
    if (QApplication::activeWindow() != &window) {
        return ::testing::AssertionFailure() << "the window did not become active";
    }
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    return ::testing::AssertionSuccess();
}

void press(QWidget& widget, const QKeySequence& keys) {
    // Only the first combination of a multi-part sequence is sent.
    const QKeyCombination key = keys[0];
    QTest::keyClick(&widget, key.key(), key.keyboardModifiers());
}

void typeText(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        // The character travels as the event's text, and the key code stays unknown.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &up);
    }
}

}  // namespace kvrtest
