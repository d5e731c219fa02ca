// The controls of the connection scheme dialog and their layout.
#pragma once

class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace comunits {

struct TSchemeDialogTexts;

struct TfrmShemaFormUi {
    QLabel* lblActiveScheme = nullptr;
    QLabel* stActiveScheme = nullptr;
    QTreeWidget* tvSchemeList = nullptr;
    QPushButton* btnNewScheme = nullptr;
    QPushButton* btnDelScheme = nullptr;
    QPushButton* btnActivateScheme = nullptr;
    QPushButton* btnExit = nullptr;

    // Makes the controls inside the window with the caller's texts and lays them out.
    void Setup(QDialog& window, const TSchemeDialogTexts& texts);
};

}  // namespace comunits
