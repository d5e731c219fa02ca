// The base of the console's own windows: the common preparation of their controls and the
// Ctrl+Del block that keeps grids from deleting rows.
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

class TKvrBaseForm : public QDialog {
    Q_OBJECT

public:
    explicit TKvrBaseForm(QWidget* parent = nullptr);

protected:
    // Descendants call it once their controls exist: navigators get their glyphs and
    // hints, grids the base painter (unless they have their own) and wheel scrolling.
    virtual void FormCreate();

private:
    void actCtrlDelBlockExecute() {}

    QAction* actCtrlDelBlock = nullptr;
};

}  // namespace comunits
