// The console's spin edit: a whole number between a lower and an upper bound, typed through
// the number mode of TDKLEdit (digits only, at most a count of them, nothing above the upper
// bound) or stepped with the arrows and the Up and Down keys.
#pragma once

#include <QSpinBox>

namespace comunits {

class TDKLEdit;

class TSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The bounds (the lower one 0 or above: the edit takes no sign) and the most characters
    // the text may have.
    void SetLimits(int minValue, int maxValue, int maxLength);
    TDKLEdit& Edit() const { return *FEdit; }

private:
    TDKLEdit* FEdit;
};

}  // namespace comunits
