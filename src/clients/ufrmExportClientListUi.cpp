// The export list's controls and layout.
#include "clients/ufrmExportClientListUi.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "app/UClientQueries.h"
#include "clients/ufrmExportClientList.h"
#include "comunits/uActionIcons.h"
#include "comunits/widgets/TDBGrid.h"
#include "comunits/widgets/TDBNavigator.h"
#include "comunits/widgets/TRadioGroup.h"
#include "lang/StringTable.h"

namespace clients {

void TfrmExportClientListUi::Build(QDialog& window, const GridTools& gridTools) {
    tools = gridTools;
    const auto action = [&window](const char* name) {
        auto* a = new QAction(&window);
        a->setObjectName(QString::fromLatin1(name));
        a->setIcon(comunits::ActionIcon(a->objectName()));
        window.addAction(a);
        return a;
    };
    acCheckAll = action("acCheckAll");
    acUnCheckAll = action("acUnCheckAll");
    acInvertCheck = action("acInvertCheck");

    DBNavigator1 = new comunits::TDBNavigator(&window);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({comunits::TDBNavigator::nbFirst,
                                     comunits::TDBNavigator::nbPrior,
                                     comunits::TDBNavigator::nbNext, comunits::TDBNavigator::nbLast,
                                     comunits::TDBNavigator::nbRefresh});
    const auto toolButton = [&window](const char* name, QAction* shown) {
        auto* button = new QToolButton(&window);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(shown);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    };
    tbCheckAll = toolButton("tbCheckAll", acCheckAll);
    tbUnCheckAll = toolButton("tbUnCheckAll", acUnCheckAll);
    tbInvertCheck = toolButton("tbInvertCheck", acInvertCheck);
    auto* separator = new QFrame(&window);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* toolBar = new QHBoxLayout;
    toolBar->setSpacing(2);
    toolBar->addWidget(DBNavigator1);
    toolBar->addSpacing(4);
    toolBar->addWidget(separator);
    toolBar->addSpacing(4);
    toolBar->addWidget(tbCheckAll);
    toolBar->addWidget(tbUnCheckAll);
    toolBar->addWidget(tbInvertCheck);
    toolBar->addStretch(1);

    dbgClientList = new comunits::TDBGrid(&window);
    dbgClientList->setObjectName(QStringLiteral("dbgClientList"));
    dbgClientList->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QAction* tool : {tools.find, tools.sort, tools.filter, tools.report}) {
        dbgClientList->addAction(tool);
    }

    paFilters = new QWidget(&window);
    paFilters->setObjectName(QStringLiteral("paFilters"));
    auto* filters = new QVBoxLayout(paFilters);
    filters->setContentsMargins(0, 0, 0, 0);
    const auto group = [&](const char* name, int items, int initial) {
        return comunits::TRadioGroup::Create(filters, paFilters, name, items, initial);
    };
    rgSrc = group("rgSrc", 4, TfrmExportClientList::srcBoth);
    rgClientsType = group("rgClientsType", 3, app::ctAllTypes);
    rgChecks = group("rgChecks", 3, app::chAllChecks);
    // The list is of clients in work; the group keeps "В работе" and is not offered.
    rgState = group("rgState", 3, app::stInWork);
    rgState->hide();
    filters->addStretch(1);
    OkBtn = new QPushButton(paFilters);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(false);
    OkBtn->setAutoDefault(false);
    filters->addWidget(OkBtn);

    auto* body = new QHBoxLayout;
    body->addWidget(dbgClientList, 1);
    body->addWidget(paFilters);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(toolBar);
    layout->addLayout(body, 1);
    window.resize(900, 600);
}

void TfrmExportClientListUi::SetTexts(QDialog& window) {
    window.setWindowTitle(lang::rstrClientListExport);
    dbgClientList->setToolTip(lang::rstrClientListExport);
    comunits::SetActionCaptions({{tools.find, &lang::rstracFindC},
                                 {tools.sort, &lang::rstracSortC},
                                 {tools.filter, &lang::rstracFilterC},
                                 {tools.report, &lang::rstracReportC},
                                 {acCheckAll, &lang::rstracSelAllC},
                                 {acUnCheckAll, &lang::rstracDeSelAllC},
                                 {acInvertCheck, &lang::rstracInvSelC}});
    rgSrc->setTexts(lang::rstrrgSrc,
                    {&lang::rstrrgSrc0, &lang::rstrrgSrc1, &lang::rstrrgSrc2, &lang::rstrrgSrc3});
    rgClientsType->setTexts(
        lang::rstrrgClientsType,
        {&lang::rstrrgClientsType0, &lang::rstrrgClientsType1, &lang::rstrrgClientsType2});
    rgChecks->setTexts(lang::rstrrgChecks,
                       {&lang::rstrrgChecks0, &lang::rstrrgChecks1, &lang::rstrrgChecks2});
    rgState->setTexts(lang::rstrrgState,
                      {&lang::rstrrgState0, &lang::rstrrgState1, &lang::rstrrgState2});
    OkBtn->setText(lang::rstrExitShort);
}

}  // namespace clients
