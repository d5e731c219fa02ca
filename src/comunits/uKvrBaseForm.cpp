#include "comunits/uKvrBaseForm.h"

#include <QAction>
#include <QPainter>

#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "db/Field.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "system/PlatformRegistry.h"

namespace comunits {

TKvrBaseForm::TKvrBaseForm(QWidget* parent) : QDialog(parent) {
    BlockCtrlDel(*this);
}

void TKvrBaseForm::FormCreate() {
    PrepareFormControls(*this);
}

QAction* BlockCtrlDel(QWidget& window) {
    auto* block = new QAction(&window);
    block->setObjectName(QStringLiteral("actCtrlDelBlock"));
    block->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    block->setShortcutContext(Qt::WindowShortcut);
    window.addAction(block);
    return block;
}

void PrepareFormControls(QWidget& window) {
    for (TDBNavigator* navigator : window.findChildren<TDBNavigator*>()) {
        PrepareNavigator(*navigator);
    }
    for (TDBGrid* grid : window.findChildren<TDBGrid*>()) {
        if (!grid->hasOwnPainter()) {
            grid->setCellPainter([grid](QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index, db::Field*) {
                PaintBaseCell(*grid, painter, option, index);
            });
        }
        grid->setWheelMovesRecord(true);
    }
}

void PrepareNavigator(TDBNavigator& navigator) {
    static constexpr int kGlyphs[TDBNavigator::kButtonCount] = {101, 102, 103, 104, 106,
                                                                108, 107, 109, 110, 105};
    if (ProcessObjects::exists() && ProcessObjects::instance().resourceLibrary().IsLoaded()) {
        const TResourceLibrary& library = ProcessObjects::instance().resourceLibrary();
        for (int i = 0; i < TDBNavigator::kButtonCount; ++i) {
            const QIcon glyph = library.Glyph(kGlyphs[i]);
            if (!glyph.isNull()) {
                navigator.setGlyph(static_cast<TDBNavigator::Button>(i), glyph);
            }
        }
    }
    const QString hints[TDBNavigator::kButtonCount] = {lang::rstrFirstRec,
                                                       lang::rstrPriorRec,
                                                       lang::rstrNextRec,
                                                       lang::rstrLastRec,
                                                       {},
                                                       {},
                                                       {},
                                                       {},
                                                       {},
                                                       lang::rstrRefreshData};
    for (int i = 0; i < TDBNavigator::kButtonCount; ++i) {
        navigator.setHint(static_cast<TDBNavigator::Button>(i), hints[i]);
    }
}

void PaintBaseCell(TDBGrid& grid, QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) {
    const db::Field* field = grid.fieldAt(index.column());
    if (!field) {
        return;
    }
    const QString name = field->name().toUpper();
    if (name != QLatin1String("ISVISIBLE") && name != QLatin1String("ISUPDATE")) {
        return;
    }
    const db::Query* query = grid.query();
    const bool empty = !query || query->isEmpty();
    painter->fillRect(option.rect, grid.palette().color(QPalette::Button));
    const QVariant value = index.data(Qt::EditRole);
    DrawCheckBox(painter, option, !value.isNull() && value.toInt() == 1, !empty, &grid);
}

QString GetLocalComputerName() {
    return QString::fromStdString(platform::systemInfo().computerName());
}

QString GetServiceImagePath(const QString& serviceName) {
    return QString::fromStdString(platform::serviceManager().imagePath(serviceName.toStdString()));
}

}  // namespace comunits
