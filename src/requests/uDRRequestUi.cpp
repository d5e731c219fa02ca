/*
 * Creates the controls of the request window and gives them their pictures and texts. Build has to
 * come first, because LoadImages and SetTexts use the pointers it sets. It lays out, from top to
 * bottom, the toolbar with the date range, the grid, the navigator with the colour legend, and the
 * radio groups. Labels, groups and buttons are made without their final texts; SetTexts supplies
 * these and can be repeated. The actions get no handlers here, so connecting them is left to the
 * window.
 */
#include "requests/uDRRequestUi.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <tuple>

#include "comunits/uActionIcons.h"
#include "comunits/uMarkColumn.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "comunits/widgets/TScrollDateTime.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/Query.h"
#include "lang/StringTable.h"
#include "requests/uDRRequestQuery.h"

namespace requests {
namespace {

constexpr const char* kRangeFormat = "dd.MM.yyyy HH:mm:ss";

QLabel* swatch(const char* name, int kind, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(24, 14);
    // Without this a label does not paint its background, and the palette colour set below would
    // not show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, DRRequestColor(kind));
    label->setPalette(palette);
    label->setFrameShape(QFrame::Box);
    return label;
}

QLabel* legendText(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

// The actions become children of the window and the widgets children of the client area, so Qt
// deletes them with their parents and the struct's pointers own nothing.
void TfmDRRequestUi::Build(QWidget& window, QWidget& clientArea, db::Query& list) {
    // Takes the pointer by reference in order to set the member itself. The object name matters
    // beyond identification: LoadImages finds the icon by it.
    const auto makeAction = [&window](QAction*& action, const char* name) {
        action = new QAction(&window);
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("Category", QStringLiteral("DRRequest"));
    };
    makeAction(acCheckAll, "acCheckAll");
    makeAction(acUnCheckAll, "acUnCheckAll");
    makeAction(acInvertCheck, "acInvertCheck");
    makeAction(acDRRequestConfirm, "acDRRequestConfirm");
    makeAction(acDRRequestDeny, "acDRRequestDeny");
    makeAction(acDRSettings, "acDRSettings");
    makeAction(acSetFilter, "acSetFilter");

    QWidget* area = &clientArea;
    // Constructing the layout with the area installs it there, so the client area must not have a
    // layout already.
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(6, 6, 6, 0);

    auto* top = new QHBoxLayout;
    tbActions = new QToolBar(area);
    tbActions->setObjectName(QStringLiteral("tbActions"));
    // The toolbar shows pictures alone, which makes its buttons depend on LoadImages.
    tbActions->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbActions->addActions({acCheckAll, acUnCheckAll, acInvertCheck});
    tbActions->addSeparator();
    tbActions->addActions({acDRRequestConfirm, acDRRequestDeny});
    tbActions->addSeparator();
    tbActions->addAction(acDRSettings);
    top->addWidget(tbActions);
    top->addStretch(1);
    sdtDateFilter = new comunits::TScrollDateTime(area);
    sdtDateFilter->setObjectName(QStringLiteral("sdtDateFilter"));
    sdtDateFilter->SetDisplayFormat(QString::fromLatin1(kRangeFormat));
    top->addWidget(sdtDateFilter);
    btnSetFilter = new QPushButton(area);
    btnSetFilter->setObjectName(QStringLiteral("btnSetFilter"));
    // In a dialog a push button is auto-default, and Enter in another control could press it and
    // read the list again.
    btnSetFilter->setAutoDefault(false);
    // Going through the action keeps one path for the command; trigger() does nothing while the
    // action is disabled.
    QObject::connect(btnSetFilter, &QPushButton::clicked, acSetFilter, &QAction::trigger);
    top->addWidget(btnSetFilter);
    layout->addLayout(top);

    dbgrdDRRequest = new comunits::TwwDBGrid(area);
    dbgrdDRRequest->setObjectName(QStringLiteral("dbgrdDRRequest"));
    dbgrdDRRequest->setQuery(&list);
    // Uses the same mark texts that the confirm and deny code compares, so a box ticked in the
    // grid is found there.
    dbgrdDRRequest->setCheckField(comunits::kMarkField, comunits::kMarkedText,
                                  comunits::kUnmarkedText);
    // Keeps Qt's usual triggers, such as a double click or typing, from opening a cell editor.
    dbgrdDRRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgrdDRRequest->setWordWrap(true);
    dbgrdDRRequest->setShowGrid(true);
    // The colour callback outlives this call, so it captures these two pointers by value; the
    // window and the query must exist as long as the grid may call it.
    QWidget* owner = &window;
    db::Query* rows = &list;
    // The field and the flag are ignored, so the cells of a row get the same colours, chosen by
    // the hidden TYPE_CHANGE.
    dbgrdDRRequest->setCalcCellColors([owner, rows](int row, db::Field*, bool, QColor& background,
                                                    QColor& text) {
        const int kind = rows->value(row, rows->fieldIndex(QStringLiteral("TYPE_CHANGE"))).toInt();
        const QColor colour = DRRequestColor(kind);
        if (colour.isValid()) {
            background = colour;
            // The pale row colours are paired with the window's normal text colour, replacing
            // whatever text colour was passed in. The other branch sets the background and leaves
            // the text colour alone.
            text = owner->palette().color(QPalette::WindowText);
        } else {
            background = owner->palette().color(QPalette::Base);
        }
    });
    // The stretch of 1 gives the grid the spare height; the rows above and below it keep theirs.
    layout->addWidget(dbgrdDRRequest, 1);

    auto* under = new QHBoxLayout;
    DBNavigator1 = new comunits::TDBNavigator(area);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setQuery(&list);
    // Moving and refreshing are offered, but no button that inserts, edits or deletes.
    DBNavigator1->setVisibleButtons({comunits::TDBNavigator::nbFirst,
                                     comunits::TDBNavigator::nbPrior,
                                     comunits::TDBNavigator::nbNext, comunits::TDBNavigator::nbLast,
                                     comunits::TDBNavigator::nbRefresh});
    under->addWidget(DBNavigator1);
    under->addStretch(1);
    // Holds the addresses of the members, so that the loop can assign the new labels to them. A
    // further kind needs a line here as well as a colour in DRRequestColor.
    const std::tuple<QLabel**, QLabel**, const char*, const char*, int> legend[] = {
        {&shpDR, &stDRColor, "shpDR", "stDRColor", rkDR},
        {&shpDD, &stDDColor, "shpDD", "stDDColor", rkDD},
        {&shpOIL, &stOILColor, "shpOIL", "stOILColor", rkOIL},
        {&shpILOCard, &stILOCardColor, "shpILOCard", "stILOCardColor", rkILOCard},
    };
    for (const auto& [shape, text, shapeName, textName, kind] : legend) {
        *shape = swatch(shapeName, kind, area);
        *text = legendText(textName, area);
        under->addWidget(*shape);
        under->addWidget(*text);
        under->addSpacing(8);
    }
    layout->addLayout(under);

    auto* groups = new QHBoxLayout;
    // In these four calls the first number is the count of items that SetTexts fills in, and the
    // second equals the position of the item that shows everything, such as ctAllClients = 2 or
    // stAllStates = 3. The item order must follow the enums, since DRRequestFilter works with
    // positions.
    rgClientsType = comunits::TRadioGroup::Create(groups, area, "rgClientsType", 3, 2);
    rgState = comunits::TRadioGroup::Create(groups, area, "rgState", 4, 3);
    rgRequestType = comunits::TRadioGroup::Create(groups, area, "rgRequestType", 4, 3);
    rgChecks = comunits::TRadioGroup::Create(groups, area, "rgChecks", 3, 2);
    layout->addLayout(groups);
}

void TfmDRRequestUi::LoadImages() {
    for (QAction* action : {acCheckAll, acUnCheckAll, acInvertCheck, acDRRequestConfirm,
                            acDRRequestDeny, acDRSettings, acSetFilter}) {
        // An action whose object name changes also needs its icon known under the new name.
        action->setIcon(comunits::ActionIcon(action->objectName()));
    }
}

void TfmDRRequestUi::SetTexts(QWidget& window) {
    dbgrdDRRequest->setToolTip(lang::vrstrRequestsManagement1);
    using Nav = comunits::TDBNavigator;
    const std::pair<Nav::Button, const QString*> hints[] = {
        {Nav::nbFirst, &lang::rstrFirstRec},
        {Nav::nbPrior, &lang::rstrPriorRec},
        {Nav::nbNext, &lang::rstrNextRec},
        {Nav::nbLast, &lang::rstrLastRec},
        {Nav::nbRefresh, &lang::rstrRefreshData}};
    // Searches the window's whole tree of children, so a navigator made elsewhere in the window
    // gets the same hints as DBNavigator1.
    for (Nav* navigator : window.findChildren<Nav*>()) {
        for (int b = 0; b < Nav::kButtonCount; ++b) {
            // Clearing first leaves the buttons outside the five above with an empty hint instead
            // of an earlier one.
            navigator->setHint(static_cast<Nav::Button>(b), QString());
        }
        for (const auto& [button, hint] : hints) {
            navigator->setHint(button, *hint);
        }
    }
    btnSetFilter->setText(lang::rstrEvJrnSetFilter);
    // The groups were made with their items; only the texts change, so the choices stay.
    const auto groupTexts = [](comunits::TRadioGroup* group, const QString& title,
                               const QStringList& items) {
        group->setTitle(title);
        // The list must not be longer than the group's item count from Build; the lists below have
        // 3, 4, 4 and 3 texts, as the groups do.
        for (int i = 0; i < items.size(); ++i) {
            group->setItemText(i, items[i]);
        }
    };
    groupTexts(rgClientsType, lang::rstrrgClientsType,
               {lang::rstrrgClientsType0, lang::rstrrgClientsType1, lang::rstrrgClientsType2});
    groupTexts(rgState, lang::rstrDRreqStatus,
               {lang::rstrDRreqStatus0, lang::rstrDRreqStatus1, lang::rstrDRreqStatus2,
                lang::rstrDRreqStatus3});
    // The string numbers do not follow the positions: position 0, DR and DD together, takes
    // rstrrgRequestType4, and OIL at position 1 takes rstrrgRequestType2.
    groupTexts(rgRequestType, lang::rstrrgRequestType,
               {lang::rstrrgRequestType4, lang::rstrrgRequestType2, lang::rstrrgRequestType5,
                lang::rstrrgRequestType3});
    groupTexts(rgChecks, lang::rstrrgChecks,
               {lang::rstrrgChecks0, lang::rstrrgChecks1, lang::rstrrgChecks2});
    // The legend uses the same strings as the TypeChange macros of the query, so a colour is named
    // just as in the grid's kind column.
    stDRColor->setText(lang::rstrrgRequestType0);
    stDDColor->setText(lang::rstrrgRequestType1);
    stOILColor->setText(lang::rstrrgRequestType2);
    stILOCardColor->setText(lang::rstrrgRequestType5);
    const std::pair<comunits::TScrollDateTime::Period, const QString*> periods[] = {
        {comunits::TScrollDateTime::Period::Day, &lang::rstrDay},
        {comunits::TScrollDateTime::Period::Month, &lang::rstrMonth},
        {comunits::TScrollDateTime::Period::Year, &lang::rstrYear},
        {comunits::TScrollDateTime::Period::Quarter, &lang::rstrQuarter},
    };
    // Each text is paired with its period by name, so the order of the table does not matter.
    for (const auto& [period, text] : periods) {
        sdtDateFilter->SetPeriodText(period, *text);
    }
}

}  // namespace requests
