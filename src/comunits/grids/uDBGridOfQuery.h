// TDBGridOfQuery: binds a grid to the query it shows and drives the filter button in the
// grid's lower right corner, shown while the query carries a server filter condition; a
// click opens the window's filter again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "comunits/grids/uGridInterfaced.h"
#include "db/Query.h"

class QAction;
class QWidget;

namespace comunits {

class IDBGrid;

class TDBGridOfQuery : public QObject {
    Q_OBJECT

public:
    // The condition a query carries when nothing filters it.
    static constexpr const char* kNeutralCondition = "((1=1)aNd(1=1))";
    static constexpr int kButtonSize = 24;

    // owner: the window (its action "pFilter" opens the filter); grid: the bound grid.
    TDBGridOfQuery(QWidget* owner, IDBGrid* grid);
    // Gives the grid and the bound query back the handlers they had.
    ~TDBGridOfQuery() override;

    static bool FilterActive(const db::Query* query);

    db::Query* DataSet() const { return FDataSet; }
    // The button, whether shown or not; shown while it has the grid as parent.
    QToolButton* Button() const { return FButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind(db::Query* dataSet);
    void Unbind();
    void Update();
    bool GridAlive() const;
    void ShowButton();
    void HideButton();
    void PlaceButton();
    void Click();
    QAction* FilterAction() const;

    QPointer<QWidget> FOwner;
    QPointer<db::Query> FDataSet;
    IDBGrid* FGrid;
    QPointer<TGridInterfaced> FGridObject;
    bool FGridWatched = false;
    QPointer<QWidget> FGridWidget;
    QPointer<QToolButton> FButton;
    // Names this binding to the handlers on the bound query while it holds them.
    std::shared_ptr<TDBGridOfQuery*> FToken;
    std::function<void(IDBGrid&, db::Query*)> FOldDataSetChange;
};

}  // namespace comunits
