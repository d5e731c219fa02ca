/*
 * Small helpers that create, colour and fill the controls of a page.
 */
#include "exchange/uPageControls.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>

namespace exchange {

void SetFace(QWidget* widget, bool inUse) {
    const QPalette standard = QApplication::palette(widget);
    QPalette palette = widget->palette();
    // The colour comes from the application palette, not the widget's own, so a greyed field can
    // get its normal background back.
    palette.setColor(QPalette::Base, standard.color(inUse ? QPalette::Base : QPalette::Button));
    widget->setPalette(palette);
}

void ShowWhole(QLineEdit* edit, const QString& text) {
    // setText() would cut text beyond maxLength, so the limit grows first; it is never lowered
    // here.
    if (text.size() > edit->maxLength()) {
        edit->setMaxLength(int(text.size()));
    }
    edit->setText(text);
}

QString Padded(const QString& text) {
    return QStringLiteral("  ") + text + QStringLiteral("  ");
}

QAction* NamedAction(QObject* owner, const char* name) {
    auto* action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QToolButton* ActionButton(QWidget* parent, const char* name, QAction* action) {
    auto* button = Named<QToolButton>(parent, name);
    // The button follows the action's text, tooltip and enabled state, and clicking it triggers
    // the action.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace exchange
