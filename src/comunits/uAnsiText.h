// Texts the exchange keeps as 8-bit Windows-1251 strings (exchange parameters, the files the
// services read): one byte per character, so any bytes round-trip.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace comunits {

QString FromAnsi(const QByteArray& bytes);
// Empty optional when the text has a character Windows-1251 lacks.
std::optional<QByteArray> ToAnsi(const QString& text);

}  // namespace comunits
