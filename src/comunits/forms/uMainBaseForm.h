// The main-style base window: a list window with one close button at the bottom. It closes by
// that button and the system menu only, not by Escape (that is a dialog's Cancel); either way
// of closing commits the session's open transaction.
#pragma once

#include "comunits/forms/uBaseForm.h"

class QPushButton;
class QKeyEvent;
class QVBoxLayout;

namespace comunits {

class TMainBaseForm : public TBaseForm {
    Q_OBJECT

public:
    TMainBaseForm(QWidget* owner, const QString& shema, db::Session* session);

    // Closes the window; a modal run ends with OK.
    void OkBtnClick();

protected:
    // Where a descendant puts its controls: above Panel1.
    QWidget* ClientArea = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* OkBtn = nullptr;

    void LoadImages() override;
    void SetTexts() override;
    void FormClose() override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace comunits
