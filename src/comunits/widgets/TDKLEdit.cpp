#include "comunits/widgets/TDKLEdit.h"

#include <QProxyStyle>
#include <QValidator>

namespace comunits {

// Decimal digits only, up to an optional maximum.
class TDKLEdit::DigitsValidator final : public QValidator {
public:
    explicit DigitsValidator(QObject* parent) : QValidator(parent) {}

    void SetMaxValue(std::optional<qlonglong> maxValue) {
        FMaxValue = maxValue;
        emit changed();
    }

    State validate(QString& input, int&) const override {
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return Invalid;
            }
        }
        if (input.isEmpty()) {
            return Intermediate;
        }
        if (FMaxValue && input.toLongLong() > *FMaxValue) {
            return Invalid;
        }
        return Acceptable;
    }

private:
    std::optional<qlonglong> FMaxValue;
};

namespace {

class MaskStyle final : public QProxyStyle {
public:
    explicit MaskStyle(QChar mask) : FMask(mask) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return FMask.unicode();
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QChar FMask;
};

}  // namespace

TDKLEdit::TDKLEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(255);
}

void TDKLEdit::SetNumberMode(int maxDigits, std::optional<qlonglong> maxValue) {
    FNumberMode = true;
    setMaxLength(maxDigits);
    // One validator for the edit's life: a second call only changes its maximum.
    if (!FValidator) {
        FValidator = new DigitsValidator(this);
        setValidator(FValidator);
    }
    FValidator->SetMaxValue(maxValue);
}

void TDKLEdit::SetPasswordChar(QChar mask) {
    auto* style = new MaskStyle(mask);
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}

}  // namespace comunits
