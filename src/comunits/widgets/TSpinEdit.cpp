#include "comunits/widgets/TSpinEdit.h"

#include <QLineEdit>

#include "comunits/widgets/TDKLEdit.h"

namespace comunits {

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent), FEdit(new TDKLEdit(this)) {
    // The number mode's validator is installed before the edit is handed over, so the spin
    // box keeps it rather than its own.
    FEdit->SetNumberMode(4, 9999);
    setLineEdit(FEdit);
    SetLimits(0, 9999, 4);
}

void TSpinEdit::SetLimits(int minValue, int maxValue, int maxLength) {
    setRange(qMax(0, minValue), maxValue);
    FEdit->SetNumberMode(maxLength, maxValue);
}

}  // namespace comunits
