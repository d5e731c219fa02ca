#include "comunits/widgets/TNumberEdit.h"

#include <QFocusEvent>
#include <QLocale>
#include <QValidator>
#include <cmath>
#include <limits>

namespace comunits {

namespace {

// Characters of a number in any of the forms the edit reads: digits, sign, either decimal
// separator and the blanks of thousands separators. Whether the whole reads as a number is
// decided when it changes, not key by key.
class NumberCharsValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        const QLocale locale;
        for (const QChar c : input) {
            const bool ok = c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') ||
                            c == QLatin1Char('.') || c == QLatin1Char(',') || c.isSpace() ||
                            QStringView(locale.groupSeparator()).contains(c) ||
                            QStringView(locale.decimalPoint()).contains(c);
            if (!ok) {
                return Invalid;
            }
        }
        return Acceptable;
    }
};

double ParseNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return 0.0;
    }
    bool ok = false;
    const double localised = QLocale().toDouble(trimmed, &ok);
    if (ok) {
        return localised;
    }
    // Either separator as the decimal point, blanks as thousands separators.
    QString plain;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char(',')) {
            plain += QLatin1Char('.');
        } else if (!c.isSpace()) {
            plain += c;
        }
    }
    const double value = plain.toDouble(&ok);
    return ok && std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new NumberCharsValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
}

void TNumberEdit::SetDisplayFormat(const QString& format) {
    FFormat = format;
    FThousands = format.startsWith(QLatin1Char(','));
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    FDecimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
    SetValue(Value());
}

void TNumberEdit::SetZeroFloor(bool on) {
    FZeroFloor = on;
    TextChanged();
}

double TNumberEdit::Value() const {
    return ParseNumber(text());
}

QString TNumberEdit::FormatValue(double value) const {
    QLocale locale;
    locale.setNumberOptions(FThousands ? QLocale::DefaultNumberOptions
                                       : QLocale::OmitGroupSeparator);
    return locale.toString(std::isfinite(value) ? value : 0.0, 'f', FDecimals);
}

void TNumberEdit::SetValue(double value) {
    setText(FormatValue(value));
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        SetValue(Value());
    }
}

void TNumberEdit::TextChanged() {
    if (FResetting) {
        return;
    }
    const double value = Value();
    if (FZeroFloor && (std::isnan(value) || value < 0)) {
        FResetting = true;
        SetValue(0.0);
        FResetting = false;
        emit ValueChanged(0.0);
        return;
    }
    emit ValueChanged(value);
}

}  // namespace comunits
