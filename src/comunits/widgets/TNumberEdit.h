// The console's number edit: a floating-point value typed as text and shown in a display
// format ("0.00", or ",0.00" with thousands separators) once the edit loses the focus. Only
// characters that can make up a number are taken; a text that reads as no number, and with
// the lower bound on a value below 0, is replaced by 0 as soon as it is typed.
#pragma once

#include <QLineEdit>

namespace comunits {

class TNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumberEdit(QWidget* parent = nullptr);

    // "0.00": two decimals; a leading "," adds thousands separators.
    void SetDisplayFormat(const QString& format);
    const QString& DisplayFormat() const { return FFormat; }
    // When on, a negative or unreadable value is reset to 0 as it is typed or set.
    void SetZeroFloor(bool on);
    bool ZeroFloor() const { return FZeroFloor; }

    // The value of the text; an empty text is 0, a text that reads as no number NaN.
    double Value() const;
    // Shows the value in the display format.
    void SetValue(double value);
    // The display format's text of the value, in the program's locale.
    QString FormatValue(double value) const;

signals:
    // The value changed, by typing or by SetValue (after any reset to 0).
    void ValueChanged(double value);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TextChanged();

    QString FFormat = QStringLiteral("0.00");
    int FDecimals = 2;
    bool FThousands = false;
    bool FZeroFloor = false;
    bool FResetting = false;
};

}  // namespace comunits
