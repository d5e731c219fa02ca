#include "comunits/uKvrBaseForm.h"

#include <QAction>

namespace comunits {

TKvrBaseForm::TKvrBaseForm(QWidget* parent) : QDialog(parent) {
    actCtrlDelBlock = new QAction(this);
    actCtrlDelBlock->setObjectName(QStringLiteral("actCtrlDelBlock"));
    actCtrlDelBlock->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actCtrlDelBlock->setShortcutContext(Qt::WindowShortcut);
    connect(actCtrlDelBlock, &QAction::triggered, this, &TKvrBaseForm::actCtrlDelBlockExecute);
    addAction(actCtrlDelBlock);
}

void TKvrBaseForm::FormCreate() {}

}  // namespace comunits
