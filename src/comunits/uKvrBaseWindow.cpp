#include "comunits/uKvrBaseWindow.h"

#include "comunits/uKvrBaseForm.h"

namespace comunits {

TKvrBaseWindow::TKvrBaseWindow(QWidget* parent) : QMainWindow(parent) {
    BlockCtrlDel(*this);
}

void TKvrBaseWindow::FormCreate() {
    PrepareFormControls(*this);
}

}  // namespace comunits
