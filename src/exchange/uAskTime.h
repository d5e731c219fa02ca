// The small modal dialog that asks for a time of day.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace exchange {

// Shows the caption, the label text and a time picker starting at the current time; gives
// the picked time as "hh:mm", or nothing when the operator cancels.
std::optional<QString> AskTime(const QString& caption, const QString& label,
                               QWidget* owner = nullptr);

}  // namespace exchange
