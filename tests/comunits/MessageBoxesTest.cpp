// The product's message box and the display of uncaught errors.
#include <gtest/gtest.h>

#include "comunits/uAppError.h"
#include "comunits/uMessageBoxes.h"
#include "lang/StringTable.h"
#include "support/ScriptedDialogHost.h"

namespace {

using comunits::ModalResult;
using comunits::TMsgDlgType;

TEST(ShowMessageDlg, TitleAndButtonsComeFromTheStringTable) {
    kvrtest::ScriptedDialogs dialogs;
    // The scripted answer doubles as the check: it sees the request while ShowMessageDlg waits,
    // and what it returns is what the call returns.
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.title, "Подтверждение");
        EXPECT_EQ(box.text, "Принять?");
        EXPECT_EQ(box.buttons.size(), 2);
        // The buttons come in the order in which the caller listed them.
        EXPECT_EQ(box.buttons[0], std::make_pair(ModalResult::OK, QString("ОК")));
        EXPECT_EQ(box.buttons[1], std::make_pair(ModalResult::Cancel, QString("Отмена")));
        return ModalResult::OK;
    });
    EXPECT_EQ(comunits::ShowMessageDlg("Принять?", TMsgDlgType::mtConfirmation,
                                       {ModalResult::OK, ModalResult::Cancel}),
              ModalResult::OK);

    // The custom kind has no title of its own here and shares the one for information.
    const std::pair<TMsgDlgType, const char*> titles[] = {
        {TMsgDlgType::mtWarning, "Предупреждение"},
        {TMsgDlgType::mtError, "Ошибка"},
        {TMsgDlgType::mtInformation, "Сообщение"},
        {TMsgDlgType::mtCustom, "Сообщение"}};
    for (const auto& [kind, title] : titles) {
        dialogs->answerMessage(ModalResult::OK);
        comunits::ShowMessageDlg("x", kind, {ModalResult::OK});
        EXPECT_EQ(dialogs->messages().last().title, title);
    }

    dialogs->answerMessage(ModalResult::YesToAll);
    comunits::ShowMessageDlg(
        "x", TMsgDlgType::mtWarning,
        {ModalResult::Yes, ModalResult::No, ModalResult::Abort, ModalResult::Retry,
         ModalResult::Ignore, ModalResult::All, ModalResult::NoToAll, ModalResult::YesToAll});
    QStringList captions;
    for (const auto& button : dialogs->messages().last().buttons) {
        captions << button.second;
    }
    // Joined into one string, so a wrong caption, a missing button and a changed order all fail
    // the same comparison.
    EXPECT_EQ(captions.join('|'), "Да|Нет|Прервать|Повтор|Игнорировать|Все|Все нет|Все да");
}

TEST(ComMessage, KindsGiveTheIconCaptionAndTopmost) {
    kvrtest::ScriptedDialogs dialogs;
    using comunits::MsgKind;
    // The two functions do not treat a kind alike. For ckAlert, ComMessageBox shows the error icon
    // and is not topmost, while ComMessage shows the information icon and is topmost. The bare 7
    // gets the error icon in both, is not topmost, and has an empty caption.
    const struct {
        int kind;
        MsgKind boxIcon;  // ComMessageBox
        bool boxTopmost;
        MsgKind icon;  // ComMessage
        bool topmost;
        const char* caption;
    } cases[] = {
        {comunits::ckWarning, MsgKind::Warning, false, MsgKind::Warning, false, "Подтверждение"},
        {comunits::ckError, MsgKind::Error, true, MsgKind::Error, true, "Ошибка"},
        {comunits::ckInformation, MsgKind::Information, false, MsgKind::Information, false,
         "Извещение"},
        {comunits::ckAlert, MsgKind::Error, false, MsgKind::Information, true, "Подтверждение"},
        {7, MsgKind::Error, false, MsgKind::Error, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        dialogs->answerMessage(ModalResult::OK);
        comunits::ComMessageBox(nullptr, "текст", "Заголовок", c.kind);
        // Kept as a copy, because the second call adds another request to the same list.
        const comunits::MessageRequest box = dialogs->messages().last();
        EXPECT_EQ(box.kind, c.boxIcon);
        EXPECT_EQ(box.topmost, c.boxTopmost);
        EXPECT_EQ(box.title, "Заголовок");
        EXPECT_EQ(box.text, "текст");
        // Stops here if the count is wrong, so that the next line does not index an empty list.
        ASSERT_EQ(box.buttons.size(), 1);
        EXPECT_EQ(box.buttons[0].first, ModalResult::OK);

        dialogs->answerMessage(ModalResult::OK);
        comunits::ComMessage(nullptr, "текст", c.kind);
        const comunits::MessageRequest message = dialogs->messages().last();
        EXPECT_EQ(message.kind, c.icon);
        EXPECT_EQ(message.topmost, c.topmost);
        // ComMessage takes no title and derives it from the kind, whereas ComMessageBox shows the
        // one it was given.
        EXPECT_EQ(message.title, c.caption);
        EXPECT_EQ(message.buttons.size(), 1);
    }
}

TEST(RunGuarded, ShowsTheErrorAndReportsFailure) {
    kvrtest::ScriptedDialogs dialogs;
    dialogs->answerMessage([](const comunits::MessageRequest& box) {
        EXPECT_EQ(box.text, "Сбой: 'x'");
        EXPECT_EQ(box.kind, comunits::MsgKind::Error);
        return ModalResult::OK;
    });
    // The exception does not get out of RunGuarded: it becomes an error box with the message
    // unchanged, and false tells the caller that the work failed. Work that ends normally gives
    // true.
    EXPECT_FALSE(comunits::RunGuarded([] { throw comunits::TAppError("Сбой: 'x'"); }));
    EXPECT_TRUE(comunits::RunGuarded([] {}));
}

}  // namespace

#include "comunits/uOraFunctions.h"

namespace {

TEST(OraFunctions, SchemaGoesBeforeTheFirstDot) {
    EXPECT_EQ(comunits::fSetShemaName("OLD.KVR_EXPORT_OUT_PACK", "VARDOMEX6"),
              "VARDOMEX6.KVR_EXPORT_OUT_PACK");
    // An empty part before the first dot is filled in, and the second dot is left alone. A name
    // with no dot at all throws, as there is no place for the scheme.
    EXPECT_EQ(comunits::fSetShemaName(".PACK.PROC", "S"), "S.PACK.PROC");
    try {
        comunits::fSetShemaName("KVR_EXPORT_OUT_PACK", "S");
        ADD_FAILURE() << "no error";
    } catch (const comunits::TAppError& e) {
        EXPECT_EQ(
            e.message(),
            "uOraFunctions.fSetShemaName: Symbol \".\" is not found in \"KVR_EXPORT_OUT_PACK\"");
    }
}

TEST(OraFunctions, QuotesAreDoubledOnce) {
    // A pair of quotes counts as already doubled and is kept; only a quote left without a partner
    // gets one. Three quotes are thus a pair and a single one, which makes four. The character
    // with code 1 also becomes a pair of quotes.
    const std::pair<QString, QString> cases[] = {
        {"Фирма", "Фирма"},
        {"O'Brien", "O''Brien"},
        {"O''Brien", "O''Brien"},
        {"'''", "''''"},
        {QString("a") + QChar(1) + "b", "a''b"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(comunits::DoubleQuotes(in), out) << in.toStdString();
    }
    // The quote in the text becomes two and the enclosing quotes are added after that, so three
    // stand at the end.
    EXPECT_EQ(comunits::SqlQuoted("ЧЛ'"), "'ЧЛ'''");
}

}  // namespace
