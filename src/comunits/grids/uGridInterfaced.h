// The root of the grid interface objects: one wraps one grid of a window. The root itself
// offers no grid interface; a window whose grid kind has no wrapper gets it, and the window
// base reports that.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace comunits {

class IDBGrid;

class TGridInterfaced : public QObject {
    Q_OBJECT

public:
    explicit TGridInterfaced(QWidget* grid);
    ~TGridInterfaced() override;

    // The grid interface the object offers; none for the root.
    virtual IDBGrid* DBGrid() { return nullptr; }
    // The wrapped grid (none once it is destroyed).
    QWidget* Control() const { return FControl; }

private:
    QPointer<QWidget> FControl;
};

}  // namespace comunits
