/*
 * Puts a single close button at the right of the bottom panel and ends the window through
 * done(Accepted), so the close query can still refuse. Once closing is allowed, FormClose commits
 * the session, once per showing. The caption given in the constructor is replaced when SetTexts
 * runs.
 */
#include "comunits/forms/uMainBaseForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <tuple>

#include "comunits/uCommonTexts.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uProcessObjects.h"
#include "db/Session.h"

namespace comunits {
namespace {

constexpr int kCloseGlyph = 53;

}  // namespace

TMainBaseForm::TMainBaseForm(QWidget* owner, const QString& shema, db::Session* session)
    : TBaseForm(owner, shema, session) {
    std::tie(ClientArea, Panel1) = MakeClientAndPanel();
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    OkBtn = new QPushButton(QString::fromUtf8("Закрыть"), Panel1);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setAutoDefault(false);
    buttons->addWidget(OkBtn);
    connect(OkBtn, &QPushButton::clicked, this, &TMainBaseForm::OkBtnClick);
}

void TMainBaseForm::OkBtnClick() {
    done(Accepted);
}

void TMainBaseForm::LoadImages() {
    TBaseForm::LoadImages();
    // ProcessObjects must exist here; TComBaseForm::Constructing checks that before it calls
    // LoadImages.
    OkBtn->setIcon(ProcessObjects::instance().resourceLibrary().Glyph(kCloseGlyph));
}

void TMainBaseForm::SetTexts() {
    TBaseForm::SetTexts();
    OkBtn->setText(common::text(common::kExit));
    RegisterComponent(Panel1);
    RegisterComponent(OkBtn);
}

void TMainBaseForm::FormClose() {
    TBaseForm::FormClose();
    // GetSession gives null when no session is set; the window then closes without a commit.
    if (db::Session* session = GetSession()) {
        RunGuarded([session] { session->commit(); });
    }
}

void TMainBaseForm::keyPressEvent(QKeyEvent* event) {
    // QDialog would end the window with Cancel: a list window is no dialog.
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    TBaseForm::keyPressEvent(event);
}

}  // namespace comunits
