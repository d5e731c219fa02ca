// The table model of a query.
#include "db/QueryModel.h"

namespace db {

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent) {
    setQuery(query);
}

// The swap runs inside one model reset, so views drop their old indexes before the columns and row
// count change. A null query is allowed and leaves an empty model.
void QueryModel::setQuery(Query* query) {
    beginResetModel();
    // Without this, signals of the previous query would go on resetting and removing rows in a
    // model that shows another one.
    for (const auto& c : connections_) {
        disconnect(c);
    }
    connections_.clear();
    query_ = query;
    if (query_) {
        // This opens a reset that the resetDone handler closes, so the two signals must come in
        // pairs. Columns and row count are rebuilt just before the close, because views read the
        // new shape as soon as the reset ends.
        connections_ << connect(query_, &Query::aboutToReset, this, [this] { beginResetModel(); });
        connections_ << connect(query_, &Query::resetDone, this, [this] {
            rebuildColumns();
            endResetModel();
        });
        connections_ << connect(query_, &Query::rowChanged, this, [this](int row) {
            // With no columns the last index would be -1, and a row outside rows_ is one the views
            // have not been told about.
            if (row >= 0 && row < rows_ && !columns_.empty()) {
                emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
            }
        });
        // rows_ still counts the row at this point; it is lowered only between the begin and end
        // calls, as Qt expects of a removal.
        connections_ << connect(query_, &Query::aboutToRemoveRow, this,
                                [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
        connections_ << connect(query_, &Query::rowRemoved, this, [this](int) {
            rows_ = query_ ? query_->recordCount() : 0;
            endRemoveRows();
        });
        connections_ << connect(query_, &Query::headerChanged, this, [this] {
            if (!columns_.empty()) {
                emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
            }
        });
        // QPointer is already null when destroyed is emitted, so the handler only empties the
        // model's own state.
        connections_ << connect(query_, &QObject::destroyed, this, [this] {
            beginResetModel();
            columns_.clear();
            rows_ = 0;
            endResetModel();
        });
    }
    rebuildColumns();
    endResetModel();
}

void QueryModel::rebuildColumns() {
    columns_.clear();
    rows_ = 0;
    if (!query_) {
        return;
    }
    for (int i = 0; i < query_->fieldCount(); ++i) {
        const Field& f = query_->field(i);
        // The loop position i is stored, not f.index(), which data() uses later to read the value.
        // With three fields and the middle one hidden, columns_ is {0, 2} and column 1 shows field
        // 2.
        if (f.isVisible() && f.index() >= 0) {
            columns_.push_back(i);
        }
    }
    rows_ = query_->isActive() ? query_->recordCount() : 0;
}

Field* QueryModel::fieldAt(int column) const {
    // columns_ dates from the last rebuild and the query may have lost fields since, so the stored
    // position is checked against the present count as well. The pointer returned is not owned by
    // the caller.
    if (!query_ || column < 0 || column >= static_cast<int>(columns_.size()) ||
        columns_[static_cast<size_t>(column)] >= query_->fieldCount()) {
        return nullptr;
    }
    return &query_->field(columns_[static_cast<size_t>(column)]);
}

int QueryModel::columnOf(const QString& fieldName) const {
    for (size_t c = 0; c < columns_.size(); ++c) {
        const Field* f = fieldAt(static_cast<int>(c));
        if (f && f->name().compare(fieldName, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : rows_;
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    // A non-null field also proves that query_ is set, which the row check below relies on. An
    // invalid index has column -1 and so gives null here.
    const Field* f = fieldAt(index.column());
    // The query may have changed under disabled controls: read only what it still has.
    if (!f || !index.isValid() || index.row() >= query_->recordCount()) {
        return QVariant();
    }
    switch (role) {
        case Qt::DisplayRole:
            return f->displayText(query_->value(index.row(), f->index()));
        case Qt::EditRole:
            return query_->value(index.row(), f->index());
        case Qt::TextAlignmentRole:
            return isNumeric(f->dataType()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case FieldNameRole:
            return f->name();
        default:
            return QVariant();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Sections count from 0, so the first row is labelled 1.
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    const Field* f = fieldAt(section);
    if (!f) {
        return QVariant();
    }
    switch (role) {
        case Qt::DisplayRole:
            return f->displayLabel();
        case DisplayWidthRole:
            return f->displayWidth();
        case FieldNameRole:
            return f->name();
        default:
            return QVariant();
    }
}

}  // namespace db
