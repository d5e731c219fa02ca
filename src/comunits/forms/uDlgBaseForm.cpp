/*
 * Lays out two hand-placed buttons in the bottom panel and centres them when the window is shown,
 * unless the layout is to be kept or they do not fit. The constructor sets the template places,
 * FormCreate hides the navigation actions and reads the gap, and FormShow moves the buttons by
 * CentredButtons. The buttons call QDialog's accept and reject, so both pass the base's close
 * handlers.
 */
#include "comunits/forms/uDlgBaseForm.h"

#include <QAction>
#include <QFrame>
#include <QPushButton>
#include <cmath>
#include <tuple>

#include "comunits/uProcessObjects.h"

namespace comunits {
namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 25;
constexpr int kButtonGapLeft = 8;
constexpr int kOkGlyph = 51;
constexpr int kCancelGlyph = 52;

// To the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

TDlgBaseForm::TDlgBaseForm(QWidget* owner, quint8 buttonMode, bool keepLayout, const QString& shema,
                           db::Session* session)
    : TBaseForm(owner, shema, session), FButtonMode(buttonMode), FKeepLayout(keepLayout) {
    std::tie(ClientArea, Panel1) = MakeClientAndPanel();
    // Room for the buttons in their template places.
    Panel1->setMinimumWidth(3 * kButtonGapLeft + 2 * kButtonWidth);
    BaseBevelDlg = new QFrame(Panel1);
    BaseBevelDlg->setObjectName(QStringLiteral("BaseBevelDlg"));
    BaseBevelDlg->setFrameShape(QFrame::HLine);
    BaseBevelDlg->setFrameShadow(QFrame::Sunken);
    // Made far wider than the panel, which clips it, so the line spans ordinary widths without
    // resize handling.
    BaseBevelDlg->setGeometry(0, 0, 4000, 2);
    // The buttons are placed by hand: the centring moves them, nothing else does.
    OkBtn = new QPushButton(QString::fromUtf8("Применить"), Panel1);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    OkBtn->setGeometry(kButtonGapLeft, 8, kButtonWidth, kButtonHeight);
    CancelBtn = new QPushButton(QString::fromUtf8("Отменить"), Panel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    CancelBtn->setGeometry(2 * kButtonGapLeft + kButtonWidth, 8, kButtonWidth, kButtonHeight);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgBaseForm::FormCreate() {
    TBaseForm::FormCreate();
    for (QAction* action : {N1, pFirst, pPrev, pNext, pLast, pRefresh}) {
        action->setVisible(false);
    }
    // ButtonGap is virtual, so it is read here, where a descendant's override can be reached, and
    // not in the constructor.
    FButtonGap = ButtonGap();
}

std::optional<std::pair<int, int>> TDlgBaseForm::CentredButtons(int clientWidth, int gap,
                                                                int okWidth, int cancelWidth) {
    // Width 400, gap 40 and buttons of 100 give a = 180 and b = 220, so the left edges are 80 and
    // 220. Both comparisons below are strict: at width 240 OK would start at 0, so there is no
    // result and the buttons stay where they are.
    const int a = RoundHalfEven(clientWidth / 2.0 - gap / 2.0);
    const int b = RoundHalfEven(clientWidth / 2.0 + gap / 2.0);
    if (a - okWidth > 0 && b + cancelWidth < clientWidth) {
        return std::make_pair(a - okWidth, b);
    }
    return std::nullopt;
}

void TDlgBaseForm::FormShow() {
    TBaseForm::FormShow();
    if (FKeepLayout) {
        return;
    }
    if (const auto lefts =
            CentredButtons(width(), FButtonGap, OkBtn->width(), CancelBtn->width())) {
        OkBtn->move(lefts->first, OkBtn->y());
        CancelBtn->move(lefts->second, CancelBtn->y());
    }
}

void TDlgBaseForm::LoadImages() {
    TBaseForm::LoadImages();
    const TResourceLibrary& library = ProcessObjects::instance().resourceLibrary();
    OkBtn->setIcon(library.Glyph(kOkGlyph));
    CancelBtn->setIcon(library.Glyph(kCancelGlyph));
}

}  // namespace comunits
