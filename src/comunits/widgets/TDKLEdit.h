// The console's text edit with a number mode: in number mode it takes decimal digits only, at
// most a given count of them, and optionally refuses values above a maximum. As a password edit
// it masks with a character of its own.
#pragma once

#include <QLineEdit>
#include <optional>

namespace comunits {

class TDKLEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TDKLEdit(QWidget* parent = nullptr);

    // Digits only, at most maxDigits of them; maxValue refuses any larger value as it is typed.
    void SetNumberMode(int maxDigits, std::optional<qlonglong> maxValue = std::nullopt);
    bool NumberMode() const { return FNumberMode; }
    // Masks the text, each character shown as mask.
    void SetPasswordChar(QChar mask);

private:
    class DigitsValidator;

    bool FNumberMode = false;
    DigitsValidator* FValidator = nullptr;
};

}  // namespace comunits
