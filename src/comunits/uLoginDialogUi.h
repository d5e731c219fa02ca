// The controls of the login dialog, their layout and captions.
#pragma once

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace comunits {

struct TLoginDialogUi {
    QLabel* lblUser = nullptr;
    QLabel* lblPassword = nullptr;
    QLabel* lblServer = nullptr;
    QLineEdit* edUser = nullptr;
    QLineEdit* edPassword = nullptr;
    QComboBox* cbServer = nullptr;
    QLabel* lblError = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnCancel = nullptr;

    // Makes the controls inside the dialog and lays them out; Connect accepts, Cancel rejects.
    void Setup(QDialog& dialog);
    // Captions from the string table.
    void SetTexts();
};

}  // namespace comunits
