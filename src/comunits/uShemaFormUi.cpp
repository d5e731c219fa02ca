#include "comunits/uShemaFormUi.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "comunits/uShemaForm.h"

namespace comunits {

void TfrmShemaFormUi::Setup(QDialog& window, const TSchemeDialogTexts& texts) {
    lblActiveScheme = new QLabel(texts.ActiveScheme, &window);
    lblActiveScheme->setObjectName(QStringLiteral("lblActiveScheme"));
    stActiveScheme = new QLabel(&window);
    stActiveScheme->setObjectName(QStringLiteral("stActiveScheme"));
    QFont bold = stActiveScheme->font();
    bold.setBold(true);
    stActiveScheme->setFont(bold);

    tvSchemeList = new QTreeWidget(&window);
    tvSchemeList->setObjectName(QStringLiteral("tvSchemeList"));
    tvSchemeList->setHeaderHidden(true);
    tvSchemeList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto makeButton = [&window](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, &window);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    btnNewScheme = makeButton("btnNewScheme", texts.NewScheme);
    btnDelScheme = makeButton("btnDelScheme", texts.Delete);
    btnActivateScheme = makeButton("btnActivateScheme", texts.Activate);
    btnExit = makeButton("btnExit", texts.Exit);

    auto* active = new QHBoxLayout;
    active->addWidget(lblActiveScheme);
    active->addWidget(stActiveScheme, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnNewScheme);
    buttons->addWidget(btnDelScheme);
    buttons->addWidget(btnActivateScheme);
    buttons->addStretch(1);
    buttons->addWidget(btnExit);
    auto* layout = new QGridLayout(&window);
    layout->addLayout(active, 0, 0, 1, 2);
    layout->addWidget(tvSchemeList, 1, 0);
    layout->addLayout(buttons, 1, 1);
    window.resize(440, 300);
}

}  // namespace comunits
