// The base of the console's own windows: the common preparation of their controls and the
// Ctrl+Del block that keeps grids from deleting rows.
#pragma once

#include <QDialog>

class QAction;

namespace comunits {

class TKvrBaseForm : public QDialog {
    Q_OBJECT

public:
    explicit TKvrBaseForm(QWidget* parent = nullptr);

protected:
    // Descendants call it once their controls exist.
    virtual void FormCreate();

private:
    void actCtrlDelBlockExecute() {}

    QAction* actCtrlDelBlock = nullptr;
};

}  // namespace comunits
