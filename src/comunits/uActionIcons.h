// The one place that says which picture an action or a side-bar item shows.
#pragma once

#include <QIcon>
#include <QString>

namespace comunits {

// The picture of an action (or settings page) of that object name: the resource library's
// glyph when the library is loaded and has one, else the desktop's icon theme, else a
// standard image of the style. Null only for a name the table does not know.
QIcon ActionIcon(const QString& name);

}  // namespace comunits
