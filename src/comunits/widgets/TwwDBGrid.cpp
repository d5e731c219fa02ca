#include "comunits/widgets/TwwDBGrid.h"

#include <QPainter>

#include "db/Field.h"
#include "db/Query.h"
#include "db/QueryModel.h"

namespace comunits {

// Column titles in two rows where a column belongs to a group: the group caption above, the
// column's own title below. Each section paints its share of the group caption, clipped to
// itself, so the caption reads as one over the whole run.
class TwwDBGrid::Header : public QHeaderView {
public:
    explicit Header(TwwDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), FGrid(grid) {}

    bool hasGroups() const { return !FGrid->FTitleGroups.isEmpty(); }

    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        if (hasGroups()) {
            size.setHeight(size.height() * 2);
        }
        return size;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const auto [first, last] = FGrid->groupSpan(logicalIndex);
        if (first < 0) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        const int half = rect.height() / 2;
        const QRect upper(rect.left(), rect.top(), rect.width(), half);
        const QRect lower(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        painter->save();
        QHeaderView::paintSection(painter, lower, logicalIndex);
        painter->restore();

        const int left = sectionViewportPosition(first);
        const int right = sectionViewportPosition(last) + sectionSize(last);
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(left, upper.top(), right - left, upper.height());
        option.section = first;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = FGrid->titleGroup(FGrid->fieldAt(logicalIndex)->name());
        option.textAlignment = Qt::AlignCenter;
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
        painter->save();
        painter->setClipRect(upper);
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }

private:
    TwwDBGrid* FGrid;
};

TwwDBGrid::TwwDBGrid(QWidget* parent) : TDBGrid(parent), FHeader(new Header(this)) {
    FHeader->setHighlightSections(false);
    FHeader->setSectionsMovable(false);
    setHorizontalHeader(FHeader);
}

TwwDBGrid::~TwwDBGrid() = default;

void TwwDBGrid::setCheckField(const QString& fieldName, const QVariant& checkedValue,
                              const QVariant& uncheckedValue) {
    FCheckField = fieldName;
    FCheckedValue = checkedValue;
    FUncheckedValue = uncheckedValue;
    viewport()->update();
}

bool TwwDBGrid::isCheckColumn(int column) const {
    const db::Field* field = fieldAt(column);
    return field && !FCheckField.isEmpty() &&
           field->name().compare(FCheckField, Qt::CaseInsensitive) == 0;
}

void TwwDBGrid::setTitleGroup(const QString& fieldName, const QString& group) {
    if (group.isEmpty()) {
        FTitleGroups.remove(fieldName.toUpper());
    } else {
        FTitleGroups.insert(fieldName.toUpper(), group);
    }
    FHeader->updateGeometry();
    updateGeometries();
    FHeader->viewport()->update();
}

QString TwwDBGrid::titleGroup(const QString& fieldName) const {
    return FTitleGroups.value(fieldName.toUpper());
}

std::pair<int, int> TwwDBGrid::groupSpan(int column) const {
    const db::Field* field = fieldAt(column);
    const QString group = field ? titleGroup(field->name()) : QString();
    if (group.isEmpty()) {
        return {-1, -1};
    }
    const auto sameGroup = [&](int c) {
        const db::Field* f = fieldAt(c);
        return f && titleGroup(f->name()) == group;
    };
    // Adjacent by what the operator sees: hidden columns neither join nor split a run.
    const auto step = [&](int from, int direction) {
        int edge = from;
        for (int c = from + direction; c >= 0 && c < queryModel()->columnCount(); c += direction) {
            if (isColumnHidden(c)) {
                continue;
            }
            if (!sameGroup(c)) {
                break;
            }
            edge = c;
        }
        return edge;
    };
    return {step(column, -1), step(column, 1)};
}

void TwwDBGrid::drawCell(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const bool highlight = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    QColor background =
        option.palette.color(group, highlight ? QPalette::Highlight : QPalette::Base);
    QColor text =
        option.palette.color(group, highlight ? QPalette::HighlightedText : QPalette::Text);
    db::Field* field = fieldAt(index.column());
    if (FCalcCellColors) {
        FCalcCellColors(index.row(), field, highlight, background, text);
    }
    if (isCheckColumn(index.column())) {
        painter->fillRect(option.rect, background);
        const db::Query* q = query();
        const bool checked = q && field && q->value(index.row(), field->index()) == FCheckedValue;
        DrawCheckBox(painter, option, checked, isEnabled(), this);
        return;
    }
    QStyleOptionViewItem colored(option);
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        colored.palette.setColor(g, QPalette::Highlight, background);
        colored.palette.setColor(g, QPalette::HighlightedText, text);
        colored.palette.setColor(g, QPalette::Text, text);
    }
    if (!highlight) {
        painter->fillRect(option.rect, background);
    }
    TDBGrid::drawCell(painter, colored, index);
}

}  // namespace comunits
