// The controls of the client card, their layout and their texts.
#pragma once

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace clients {

struct TfrmClientEditUi {
    // Creates the controls inside the window and lays them out; the window connects them.
    void Build(QDialog& window);
    void SetTexts(QDialog& window);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edDogovor = nullptr;
    QComboBox* cbState = nullptr;
    QPlainTextEdit* memDescr = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace clients
