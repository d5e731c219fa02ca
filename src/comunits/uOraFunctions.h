// Putting the active scheme into the data components, and quoting texts for SQL literals.
#pragma once

#include <QString>

namespace comunits {

// The part of a package or procedure name before the first "." becomes the schema.
// A name without "." raises an error.
QString fSetShemaName(const QString& name, const QString& schema);

// Every single quote that is not already one of a doubled pair becomes two.
QString DoubleQuotes(const QString& text);

// A translated name as an SQL string literal: DoubleQuotes, enclosed in single quotes.
// Every quote of the result belongs to a pair, so the text cannot end the literal.
QString SqlQuoted(const QString& text);

}  // namespace comunits
