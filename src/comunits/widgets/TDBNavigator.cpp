#include "comunits/widgets/TDBNavigator.h"

#include <QHBoxLayout>
#include <QStyle>

#include "comunits/uMessageBoxes.h"
#include "db/Query.h"

namespace comunits {
namespace {

// Standard icons until the resource library gives the product's own.
QIcon defaultIcon(const QWidget* w, TDBNavigator::Button b) {
    switch (b) {
        case TDBNavigator::nbFirst:
            return w->style()->standardIcon(QStyle::SP_MediaSkipBackward);
        case TDBNavigator::nbPrior:
            return w->style()->standardIcon(QStyle::SP_MediaSeekBackward);
        case TDBNavigator::nbNext:
            return w->style()->standardIcon(QStyle::SP_MediaSeekForward);
        case TDBNavigator::nbLast:
            return w->style()->standardIcon(QStyle::SP_MediaSkipForward);
        case TDBNavigator::nbRefresh:
            return w->style()->standardIcon(QStyle::SP_BrowserReload);
        case TDBNavigator::nbPost:
            return w->style()->standardIcon(QStyle::SP_DialogApplyButton);
        case TDBNavigator::nbCancel:
            return w->style()->standardIcon(QStyle::SP_DialogCancelButton);
        default:
            break;
    }
    return {};
}

const char* const kNames[] = {"First",  "Prior", "Next", "Last",   "Insert",
                              "Delete", "Edit",  "Post", "Cancel", "Refresh"};

}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("nb") + QLatin1String(kNames[i]));
        b->setIcon(defaultIcon(this, static_cast<Button>(i)));
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        connect(b, &QToolButton::clicked, this,
                [this, i] { RunGuarded([this, i] { click(static_cast<Button>(i)); }); });
        layout->addWidget(b);
        FButtons[static_cast<size_t>(i)] = b;
    }
    updateButtons();
}

void TDBNavigator::setQuery(db::Query* query) {
    for (const auto& c : FConnections) {
        disconnect(c);
    }
    FConnections.clear();
    FQuery = query;
    if (FQuery) {
        FConnections << connect(FQuery, &db::Query::currentChanged, this,
                                [this] { updateButtons(); });
        FConnections << connect(FQuery, &db::Query::resetDone, this, [this] { updateButtons(); });
    }
    updateButtons();
}

void TDBNavigator::setVisibleButtons(std::initializer_list<Button> buttons) {
    for (QToolButton* b : FButtons) {
        b->hide();
    }
    for (Button b : buttons) {
        button(b)->show();
    }
}

void TDBNavigator::setGlyph(Button which, const QIcon& icon) {
    button(which)->setIcon(icon);
}
void TDBNavigator::setHint(Button which, const QString& hint) {
    button(which)->setToolTip(hint);
}

void TDBNavigator::click(Button which) {
    if (!FQuery || !FQuery->isActive()) {
        return;
    }
    switch (which) {
        case nbFirst:
            FQuery->first();
            break;
        case nbPrior:
            FQuery->prior();
            break;
        case nbNext:
            FQuery->next();
            break;
        case nbLast:
            FQuery->last();
            break;
        case nbEdit:
            FQuery->edit();
            break;
        case nbPost:
            FQuery->post();
            break;
        case nbCancel:
            FQuery->cancel();
            break;
        case nbDelete:
            FQuery->deleteRecord();
            break;
        case nbRefresh:
            FQuery->refresh();
            emit refreshed();
            break;
        case nbInsert:
            // The console's lists take no new rows.
            break;
    }
    updateButtons();
}

void TDBNavigator::updateButtons() {
    const bool active = FQuery && FQuery->isActive();
    const bool rows = active && !FQuery->isEmpty();
    const int row = rows ? FQuery->currentRow() : -1;
    const int last = rows ? FQuery->recordCount() - 1 : -1;
    button(nbFirst)->setEnabled(rows && row > 0);
    button(nbPrior)->setEnabled(rows && row > 0);
    button(nbNext)->setEnabled(rows && row < last);
    button(nbLast)->setEnabled(rows && row < last);
    button(nbInsert)->setEnabled(false);
    button(nbDelete)->setEnabled(rows);
    const bool editing = active && FQuery->state() == db::Query::State::Edit;
    button(nbEdit)->setEnabled(rows && !editing);
    button(nbPost)->setEnabled(editing);
    button(nbCancel)->setEnabled(editing);
    button(nbRefresh)->setEnabled(active);
}

}  // namespace comunits
