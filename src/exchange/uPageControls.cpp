#include "exchange/uPageControls.h"

#include <QApplication>
#include <QPalette>

namespace exchange {

void SetFace(QWidget* widget, bool inUse) {
    const QPalette standard = QApplication::palette(widget);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, standard.color(inUse ? QPalette::Base : QPalette::Button));
    widget->setPalette(palette);
}

QString Padded(const QString& text) {
    return QStringLiteral("  ") + text + QStringLiteral("  ");
}

}  // namespace exchange
