// The one place that says which picture an action or a side-bar item shows, and how an action
// takes its caption.
#pragma once

#include <QIcon>
#include <QPair>
#include <QString>
#include <initializer_list>

class QAction;

namespace comunits {

// The picture of an action (or settings page) of that object name: the resource library's
// glyph when the library is loaded and has one, else the desktop's icon theme, else a
// standard image of the style. Null only for a name the table does not know.
QIcon ActionIcon(const QString& name);

// Each action takes its text as caption, and the same text without its accelerator mark as hint.
void SetActionCaptions(std::initializer_list<QPair<QAction*, const QString*>> captions);

}  // namespace comunits
