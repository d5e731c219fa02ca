// Filling the placeholders of the string table's texts, which use the "%s" and "%d" of
// the language files ("%%" stands for a percent sign).
#pragma once

#include <QString>
#include <QStringList>

namespace lang {

// Each %s or %d takes the next argument in order; a placeholder without an argument stays.
QString Format(const QString& pattern, const QStringList& arguments);

}  // namespace lang
