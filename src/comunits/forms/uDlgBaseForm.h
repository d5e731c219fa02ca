// The dialog-style base window: OK and Cancel centred at the bottom (Escape is Cancel), and
// none of the navigation actions.
#pragma once

#include <optional>
#include <utility>

#include "comunits/forms/uBaseForm.h"

class QFrame;
class QPushButton;

namespace comunits {

class TDlgBaseForm : public TBaseForm {
    Q_OBJECT

public:
    // buttonMode 0: OK and Cancel. keepLayout false: the buttons are centred when shown.
    TDlgBaseForm(QWidget* owner, quint8 buttonMode, bool keepLayout, const QString& shema,
                 db::Session* session);

    quint8 ButtonMode() const { return FButtonMode; }
    bool KeepLayout() const { return FKeepLayout; }

    // The left edges of OK and Cancel centred in a client width, the gap between them; none
    // when they do not fit.
    static std::optional<std::pair<int, int>> CentredButtons(int clientWidth, int gap, int okWidth,
                                                             int cancelWidth);

protected:
    // Where a descendant puts its controls: above Panel1.
    QWidget* ClientArea = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void LoadImages() override;
    // The distance between the centred buttons.
    virtual int ButtonGap() { return 40; }

private:
    QFrame* BaseBevelDlg = nullptr;
    quint8 FButtonMode;
    bool FKeepLayout;
    int FButtonGap = 0;
};

}  // namespace comunits
