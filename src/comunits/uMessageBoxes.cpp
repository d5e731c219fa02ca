#include "comunits/uMessageBoxes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <exception>

#include "comunits/uCommonTexts.h"
#include "db/Abort.h"
#include "db/Error.h"
#include "lang/StringTable.h"

namespace comunits {
namespace {

QString captionOf(ModalResult result) {
    switch (result) {
        case ModalResult::OK:
            return lang::vrstrOK;
        case ModalResult::Cancel:
            return lang::vrstrCancel;
        case ModalResult::Abort:
            return lang::vrstrAbort;
        case ModalResult::Retry:
            return lang::vrstrRepeat;
        case ModalResult::Ignore:
            return lang::vrstrIgnore;
        case ModalResult::Yes:
            return lang::vrstrYes;
        case ModalResult::No:
            return lang::vrstrNo;
        case ModalResult::All:
            return lang::vrstrAll;
        case ModalResult::NoToAll:
            return lang::vrstrAllNo;
        case ModalResult::YesToAll:
            return lang::vrstrAllYes;
        case ModalResult::None:
            break;
    }
    return {};
}

MsgKind kindOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return MsgKind::Warning;
        case TMsgDlgType::mtError:
            return MsgKind::Error;
        case TMsgDlgType::mtInformation:
            return MsgKind::Information;
        case TMsgDlgType::mtConfirmation:
            return MsgKind::Confirmation;
        case TMsgDlgType::mtCustom:
            break;
    }
    return MsgKind::Custom;
}

QString titleOf(TMsgDlgType type) {
    switch (type) {
        case TMsgDlgType::mtWarning:
            return lang::vrstrWarning;
        case TMsgDlgType::mtError:
            return lang::vrstrError;
        case TMsgDlgType::mtConfirmation:
            return lang::vrstrconfirmation;
        case TMsgDlgType::mtInformation:
        case TMsgDlgType::mtCustom:
            break;
    }
    return lang::vrstrMessage;
}

QString applicationTitle() {
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

}  // namespace

ModalResult ShowMessageDlg(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                           int /*helpContext*/) {
    MessageRequest request;
    request.source = QStringLiteral("ShowMessageDlg");
    request.kind = kindOf(kind);
    request.title = titleOf(kind);
    request.text = text;
    for (const ModalResult button : buttons) {
        request.buttons.append({button, captionOf(button)});
    }
    if (!request.buttons.isEmpty()) {
        request.defaultButton = request.buttons.constFirst().first;
    }
    return dialogHost().message(request);
}

ModalResult PlatformMessageBox(QWidget* owner, const QString& text, const QString& caption,
                               MsgKind kind, TMsgDlgButtons buttons) {
    MessageRequest request;
    request.source = QStringLiteral("platform");
    request.kind = kind;
    request.title = caption;
    request.text = text;
    request.owner = owner;
    for (const ModalResult button : buttons) {
        request.buttons.append({button, QString()});
    }
    if (!request.buttons.isEmpty()) {
        request.defaultButton = request.buttons.constFirst().first;
    }
    return dialogHost().message(request);
}

namespace {

MsgKind comKind(int kind) {
    switch (kind) {
        case ckWarning:
            return MsgKind::Warning;
        case ckInformation:
            return MsgKind::Information;
        default:
            return MsgKind::Error;
    }
}

void comBox(QWidget* owner, const QString& text, const QString& caption, MsgKind kind,
            bool topmost) {
    MessageRequest request;
    request.source = QStringLiteral("ComMessageBox");
    request.kind = kind;
    request.title = caption;
    request.text = text;
    request.owner = owner && owner->isVisible() ? owner : nullptr;
    request.topmost = topmost;
    request.buttons.append({ModalResult::OK, QString()});
    request.defaultButton = ModalResult::OK;
    dialogHost().message(request);
}

}  // namespace

void ComMessageBox(QWidget* owner, const QString& text, const QString& caption, int kind) {
    comBox(owner, text, caption, comKind(kind), kind == ckError);
}

void ComMessage(QWidget* owner, const QString& text, int kind) {
    if (kind == ckAlert) {
        // The one information box that stays on top.
        comBox(owner, text, common::text(common::kConfirmation), MsgKind::Information, true);
        return;
    }
    const auto caption = [kind] {
        switch (kind) {
            case ckWarning:
                return common::text(common::kConfirmation);
            case ckError:
                return common::text(common::kError);
            case ckInformation:
                return common::text(common::kNotice);
            default:
                return QString();
        }
    };
    ComMessageBox(owner, text, caption(), kind);
}

void ShowApplicationError(const QString& message) {
    PlatformMessageBox(nullptr, message, applicationTitle(), MsgKind::Error, {ModalResult::OK});
}

bool RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const db::Abort&) {
        // A silent abort: nothing to show.
    } catch (const db::Error& e) {
        if (e.connectionLost()) {
            // Like a failed login: the translated reason in the console's own error box.
            ShowMessageDlg(lang::rstrDBConnectError + e.message(), TMsgDlgType::mtError,
                           {ModalResult::OK});
        } else {
            ShowApplicationError(e.message());
        }
    } catch (const std::exception& e) {
        ShowApplicationError(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace comunits
