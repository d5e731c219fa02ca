// A record navigator over a query: first, prior, next, last, insert, delete, edit, post,
// cancel and refresh, of which a window shows the ones it needs.
#pragma once

#include <QIcon>
#include <QToolButton>
#include <QWidget>
#include <array>

namespace db {
class Query;
}

namespace comunits {

class TDBNavigator : public QWidget {
    Q_OBJECT

public:
    enum Button {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh
    };
    static constexpr int kButtonCount = 10;

    explicit TDBNavigator(QWidget* parent = nullptr);

    void setQuery(db::Query* query);
    db::Query* query() const { return FQuery; }
    void setVisibleButtons(std::initializer_list<Button> buttons);
    void setGlyph(Button which, const QIcon& icon);
    void setHint(Button which, const QString& hint);

    // Runs the button's action on the query (what a click does).
    void click(Button which);
    void updateButtons();

signals:
    // After the refresh button re-read the query.
    void refreshed();

private:
    QToolButton* button(Button which) const { return FButtons[static_cast<size_t>(which)]; }

    db::Query* FQuery = nullptr;
    std::array<QToolButton*, kButtonCount> FButtons{};
    QList<QMetaObject::Connection> FConnections;
};

}  // namespace comunits
