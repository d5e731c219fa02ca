// The base of the console's list windows: a top-level window with its own menu bar, tool bar
// and status bar, prepared as the dialogs are.
#pragma once

#include <QMainWindow>

namespace comunits {

class TKvrBaseWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit TKvrBaseWindow(QWidget* parent = nullptr);

protected:
    // Descendants call it once their controls exist (PrepareFormControls).
    virtual void FormCreate();
};

}  // namespace comunits
