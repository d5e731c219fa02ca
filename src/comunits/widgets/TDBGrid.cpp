#include "comunits/widgets/TDBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "db/Field.h"
#include "db/Query.h"
#include "db/QueryModel.h"

namespace comunits {

class TDBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (FGrid->FDrawer) {
            painter->save();
            const bool drawn =
                FGrid->FDrawer(painter, option, index, FGrid->fieldAt(index.column()));
            painter->restore();
            if (drawn) {
                return;
            }
        }
        FGrid->drawCell(painter, option, index);
        if (FGrid->FPainter) {
            painter->save();
            FGrid->FPainter(painter, option, index, FGrid->fieldAt(index.column()));
            painter->restore();
        }
    }

    void paintDefault(QPainter* painter, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const {
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TDBGrid* FGrid;
};

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), FModel(new db::QueryModel(nullptr, this)) {
    setModel(FModel);
    FDelegate = new Delegate(this);
    setItemDelegate(FDelegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setShowGrid(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(12);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(fieldAt(index.column())); });
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        fitColumnsToFields();
        if (db::Query* q = query()) {
            syncFromQuery(q->currentRow());
        }
    });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::setQuery(db::Query* query) {
    const bool changed = query != FModel->query();
    disconnect(FCurrentConnection);
    FModel->setQuery(query);
    if (query) {
        FCurrentConnection = connect(query, &db::Query::currentChanged, this,
                                     [this](int row) { syncFromQuery(row); });
        syncFromQuery(query->currentRow());
    }
    fitColumnsToFields();
    if (changed) {
        emit queryChanged(query);
    }
}

db::Query* TDBGrid::query() const {
    return FModel->query();
}
db::Field* TDBGrid::fieldAt(int column) const {
    return FModel->fieldAt(column);
}
int TDBGrid::columnOf(const QString& fieldName) const {
    return FModel->columnOf(fieldName);
}

void TDBGrid::drawCell(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    FDelegate->paintDefault(painter, option, index);
}

void TDBGrid::setOwnCellPainter(CellPainter painter) {
    FPainter = std::move(painter);
    FOwnPainter = true;
}

void TDBGrid::fitColumnsToFields() {
    const int charWidth = fontMetrics().averageCharWidth();
    for (int column = 0; column < FModel->columnCount(); ++column) {
        const db::Field* field = fieldAt(column);
        if (!field) {
            continue;
        }
        // Cyrillic letters run wider than the average character of the font.
        const int byWidth = std::max(field->displayWidth(), 1) * charWidth * 6 / 5 + 12;
        const int byTitle = fontMetrics().horizontalAdvance(field->displayLabel()) + 16;
        setColumnWidth(column, std::max(byWidth, byTitle));
    }
}

void TDBGrid::syncFromQuery(int row) {
    if (FSyncing) {
        return;
    }
    FSyncing = true;
    if (row < 0 || row >= FModel->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else {
        const int column = std::max(currentIndex().column(), 0);
        const QModelIndex index =
            FModel->index(row, std::min(column, std::max(FModel->columnCount() - 1, 0)));
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    FSyncing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::Query* q = query();
    if (FSyncing || !q || !current.isValid() || current.row() == q->currentRow()) {
        return;
    }
    FSyncing = true;
    q->setCurrentRow(current.row());
    FSyncing = false;
}

void TDBGrid::wheelEvent(QWheelEvent* event) {
    db::Query* q = query();
    if (!FWheelMoves || !q || !q->isActive()) {
        QTableView::wheelEvent(event);
        return;
    }
    if (event->angleDelta().y() > 0) {
        q->prior();
    } else if (event->angleDelta().y() < 0) {
        q->next();
    }
    event->accept();
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    // A window's key handler accepts the keys it handled.
    event->ignore();
    emit gridKeyPressed(event);
    if (event->isAccepted()) {
        return;
    }
    event->accept();
    QTableView::keyPressEvent(event);
}

void DrawCheckBox(QPainter* painter, const QStyleOptionViewItem& option, bool checked, bool enabled,
                  const QWidget* widget) {
    QStyleOptionButton box;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth),
                     style->pixelMetric(QStyle::PM_IndicatorHeight));
    box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
    box.state = (checked ? QStyle::State_On : QStyle::State_Off) |
                (enabled ? QStyle::State_Enabled : QStyle::State_None);
    style->drawControl(QStyle::CE_CheckBox, &box, painter, widget);
}

}  // namespace comunits
