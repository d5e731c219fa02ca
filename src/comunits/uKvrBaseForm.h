// The base of the console's own dialogs, and what every window of the console shares with them:
// the common preparation of their controls and the Ctrl+Del block that keeps grids from
// deleting rows.
#pragma once

#include <QDialog>
#include <QStyleOptionViewItem>

class QAction;

namespace comunits {

class TDBGrid;
class TDBNavigator;

// Glyphs from the resource library (when it is loaded) and translated hints of a navigator;
// also run again when a language is applied.
void PrepareNavigator(TDBNavigator& navigator);
// The base painter of the grids: the columns "ISVISIBLE" and "ISUPDATE" as check boxes.
void PaintBaseCell(TDBGrid& grid, QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index);

// This computer's name; empty when the system gives none.
QString GetLocalComputerName();
// The binary path of an installed service; empty when it is not installed.
QString GetServiceImagePath(const QString& serviceName);

// Navigators get their glyphs and hints, grids the base painter (unless they have their own)
// and wheel scrolling: for every navigator and grid inside the window.
void PrepareFormControls(QWidget& window);
// Ctrl+Del anywhere in the window does nothing, so no grid deletes a row by it, except where
// an enabled action of the window's own for Ctrl+Del holds the focus: that one runs. Returns
// the action that takes the key.
QAction* BlockCtrlDel(QWidget& window);

class TKvrBaseForm : public QDialog {
    Q_OBJECT

public:
    explicit TKvrBaseForm(QWidget* parent = nullptr);

protected:
    // Descendants call it once their controls exist (PrepareFormControls).
    virtual void FormCreate();
};

}  // namespace comunits
