#include "comunits/uKvrBaseForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "comunits/uProcessObjects.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "db/Field.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "platform/system/PlatformRegistry.h"

namespace comunits {

TKvrBaseForm::TKvrBaseForm(QWidget* parent) : QDialog(parent) {
    BlockCtrlDel(*this);
}

void TKvrBaseForm::FormCreate() {
    PrepareFormControls(*this);
}

namespace {

const QKeySequence kCtrlDel(Qt::CTRL | Qt::Key_Delete);

// Steps the block aside where the window has an action of its own for Ctrl+Del in use: two
// shortcuts on one key would both be refused as ambiguous. Decided at each press, before the
// shortcuts are matched, since the focus and the actions' states change meanwhile.
class TCtrlDelBlock final : public QObject {
public:
    TCtrlDelBlock(QWidget& window, QAction& block)
        : QObject(&block), FWindow(window), FBlock(block) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (QKeySequence(QKeyCombination(modifiers, Qt::Key(key->key()))) == kCtrlDel) {
                FBlock.setEnabled(!OwnActionInUse());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // An enabled action for Ctrl+Del, other than the block, whose shortcut context holds the
    // focus widget.
    bool OwnActionInUse() const {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != &FWindow) {
            return false;
        }
        QList<QWidget*> widgets = FWindow.findChildren<QWidget*>();
        widgets.prepend(&FWindow);
        for (QWidget* owner : widgets) {
            if (!owner->isVisible() || !owner->isEnabled()) {
                continue;
            }
            for (QAction* action : owner->actions()) {
                if (action == &FBlock || !action->isEnabled() || !action->isVisible() ||
                    !action->shortcuts().contains(kCtrlDel)) {
                    continue;
                }
                switch (action->shortcutContext()) {
                    case Qt::WidgetShortcut:
                        if (owner == focus) {
                            return true;
                        }
                        break;
                    case Qt::WidgetWithChildrenShortcut:
                        if (owner == focus || owner->isAncestorOf(focus)) {
                            return true;
                        }
                        break;
                    case Qt::WindowShortcut:
                    case Qt::ApplicationShortcut:
                        return true;
                }
            }
        }
        return false;
    }

    QWidget& FWindow;
    QAction& FBlock;
};

}  // namespace

QAction* BlockCtrlDel(QWidget& window) {
    auto* block = new QAction(&window);
    block->setObjectName(QStringLiteral("actCtrlDelBlock"));
    block->setShortcut(kCtrlDel);
    block->setShortcutContext(Qt::WindowShortcut);
    window.addAction(block);
    new TCtrlDelBlock(window, *block);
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
