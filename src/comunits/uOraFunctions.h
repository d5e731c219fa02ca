// Putting the active scheme into the data components, and quoting texts for SQL literals.
#pragma once

#include <QString>

class QObject;

namespace db {
class DataComponent;
class Session;
}  // namespace db

namespace comunits {

// Every data component owned by the owner (at any depth) gets the session.
void SetComponentsSession(const QObject& owner, db::Session* session);
// A component with a non-zero tag is left alone. A query takes the schema into its macro
// "Shema" (a failure is shown and the work goes on); a package or stored procedure takes it
// as the owner of its server object.
void SetComponentShema(db::DataComponent& component, const QString& schema);
// SetComponentShema for every component of the owner, in ownership order. An empty schema
// is shown as an error and changes nothing; a component without a schema part stops the
// work with its name put before the error.
void fSetShema(const QObject& owner, const QString& schema);

// The part of a package or procedure name before the first "." becomes the schema.
// A name without "." raises an error.
QString fSetShemaName(const QString& name, const QString& schema);

// Every single quote that is not already one of a doubled pair becomes two.
QString DoubleQuotes(const QString& text);

// A translated name as an SQL string literal: DoubleQuotes, enclosed in single quotes.
// Every quote of the result belongs to a pair, so the text cannot end the literal.
QString SqlQuoted(const QString& text);

}  // namespace comunits
