// The request settings on a scheme of the test cluster: the settings dialog shows what the
// parameter view holds and stores what the operator sets, the parameters read as the request
// windows use them, and the dialog asking for one acceptance run's period and price refuses
// a wrong period.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "ClientTestSupport.h"
#include "comunits/widgets/TNumberEdit.h"
#include "comunits/widgets/TSpinEdit.h"
#include "db/Error.h"
#include "db/Session.h"
#include "platform/system/Clock.h"
#include "requests/uDRParams.h"
#include "requests/uDRSettings.h"
#include "requests/uSelectDRSettings.h"
#include "support/UserInput.h"

namespace {

using comunits::ModalResult;
using kvrtest::child;
using requests::TfmDRSettings;
using requests::TfmSelectDRSettings;
using Params = QMap<QString, double>;

// Namespace-scope initialisation runs before main, so the environment is registered before the
// tests start. Googletest takes ownership of the pointer, so nothing here may delete it.
const ::testing::Environment* const kScheme =
    ::testing::AddGlobalTestEnvironment(new clienttest::SchemeEnvironment("KVRT_DRSET"));

// "Today" of the process is 15 March 2030, noon.
class TodayIs {
public:
    // The date and time are local and are turned into an absolute instant for the clock. Noon lies
    // well away from both midnights, so the calendar day read back is not a borderline case.
    TodayIs() {
        const QDateTime noon(QDate(2030, 3, 15), QTime(12, 0));
        platform::setClock(
            std::make_shared<platform::FixedClock>(std::chrono::system_clock::time_point(
                std::chrono::milliseconds(noon.toMSecsSinceEpoch()))));
    }
    // The clock setting is shared by the process, so the fixed one is withdrawn when the test's
    // scope ends and later tests do not inherit it.
    ~TodayIs() { platform::setClock(nullptr); }
    // The destructor of a copy would withdraw the clock while the first object is still in scope,
    // so copying is ruled out.
    TodayIs(const TodayIs&) = delete;
    TodayIs& operator=(const TodayIs&) = delete;
};
// Must name the same day as the constructor of TodayIs; the expected dates of the period tests are
// counted from it.
const QDate kToday(2030, 3, 15);

// Fixture shared by the tests below. A test fills the table with store(), queues the operator's
// actions with dialogs->answerExec(), opens the dialog through a requests function, then compares
// the result and stored(). The actions must be queued first, because the call that opens the
// dialog returns after it is closed.
class DRSettings : public clienttest::LoggedIn {
protected:
    // The truncate follows the base set-up and removes rows left by an earlier test, so a test
    // starts with no parameters unless it stores some.
    void SetUp() override {
        clienttest::LoggedIn::SetUp();
        clienttest::exec("truncate &s.dr_params");
    }

    // Replaces the whole table content with the given parameters; earlier rows are not merged.
    // Names go into the statement as they are, so they must not contain a single quote.
    static void store(const Params& params) {
        clienttest::exec("truncate &s.dr_params");
        for (auto it = params.begin(); it != params.end(); ++it) {
            // Seventeen significant digits are enough to bring a double back unchanged: 7.9 is
            // sent as 7.9000000000000004 and reads back as the same double.
            clienttest::exec(QString("insert into &s.dr_params values ('%1', %2)")
                                 .arg(it.key())
                                 .arg(it.value(), 0, 'g', 17));
        }
    }
    // Reads through the view, while store() writes to the table. The rows arrive as one text such
    // as "DR_PERIOD_DAYS=45;DR_PRICE=99.5", so a name may contain neither a semicolon nor an
    // equals sign.
    static Params stored() {
        // string_agg gives null when there are no rows; coalesce turns that into an empty text.
        const QString rows =
            clienttest::exec(
                "select coalesce(string_agg(dr_param_name || '=' || dr_param_value, ';' "
                "order by dr_param_name), '') from &s.v_kvr_oc_dr_params")
                .toString();
        Params params;
        // Splitting an empty text would otherwise yield one empty part, and an empty table would
        // read as a nameless parameter with value 0.
        for (const QString& row : rows.split(';', Qt::SkipEmptyParts)) {
            params.insert(row.section('=', 0, 0), row.section('=', 1).toDouble());
        }
        return params;
    }

    db::Session* session() { return &dm->sesMain(); }
    QString scheme() const { return clienttest::schemeName(); }
    int showSettings() { return requests::ShowDRSettings(session(), scheme()); }

    // The dialog as the operator meets it: shown, active, the focus on the control.
    template <typename Dialog>
    static Dialog& opened(QDialog& dialog, QWidget* focus = nullptr) {
        // The cast to a reference throws std::bad_cast when another kind of dialog has opened, so
        // a test cannot go on working with the wrong one.
        auto& shown = dynamic_cast<Dialog&>(dialog);
        EXPECT_TRUE(kvrtest::activate(shown, focus));
        return shown;
    }
    // Enters text by key presses, so the edit's own input handling takes part, which setting the
    // value directly would bypass. The old content is selected and deleted first; otherwise "45"
    // could be added to the digits already there.
    static void retype(QWidget& edit, const QString& text) {
        edit.setFocus(Qt::TabFocusReason);
        kvrtest::press(edit, QKeySequence::SelectAll);
        kvrtest::press(edit, QKeySequence(Qt::Key_Delete));
        kvrtest::typeText(edit, text);
    }
    static void click(QAbstractButton& button) {
        // A hidden or greyed button would not react to the click, and the test would fail later
        // for an unclear reason. The assertion leaves just this helper, not the calling test,
        // which is why the helper returns void.
        ASSERT_TRUE(button.isVisible() && button.isEnabled()) << button.objectName().toStdString();
        QTest::mouseClick(&button, Qt::LeftButton);
    }
};

// --- the settings dialog ------------------------------------------------------------------

TEST_F(DRSettings, ShowsTheStoredParametersAndStoresWhatTheOperatorSets) {
    // The values probe the edges of loading: 7.9 is no whole number of days, 2 is neither 0 nor 1,
    // and UNRELATED has no control in the dialog.
    store({{"DR_PERIOD_DAYS", 7.9},
           {"DR_PRICE", 150.5},
           {"DR_SHOW_SETTINGS", 1},
           {"DR_AUTO_CONFIRM", 0},
           {"OIL_PERIOD_DAYS", 14},
           {"OIL_AUTO_CONFIRM", 2},
           {"UNRELATED", 5}});
    dialogs->answerExec([](QDialog& dialog) {
        auto& d = opened<TfmDRSettings>(dialog);
        EXPECT_EQ(d.windowTitle(), "Настройки");
        EXPECT_EQ(child<QPushButton>(d, "OkBtn").text(), "Применить");
        EXPECT_EQ(child<QPushButton>(d, "CancelBtn").text(), "Отменить");
        // The fraction is cut off, not rounded: 7.9 days show as 7, not 8.
        EXPECT_EQ(child<comunits::TSpinEdit>(d, "sedDaysCount").value(), 7);
        EXPECT_EQ(child<comunits::TNumberEdit>(d, "nedPrice").text(), "150.50");
        EXPECT_TRUE(child<QCheckBox>(d, "chkShowSettings").isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "chkShowSettings").isEnabled());
        EXPECT_FALSE(child<QCheckBox>(d, "chkAutoConfirm").isChecked());
        EXPECT_EQ(child<comunits::TSpinEdit>(d, "sedDaysCountOIL").value(), 14);
        EXPECT_FALSE(child<QCheckBox>(d, "chkAutoConfirmOIL").isChecked()) << "2 is no set flag";

        retype(child<comunits::TSpinEdit>(d, "sedDaysCount"), "45");
        retype(child<comunits::TNumberEdit>(d, "nedPrice"), "99.5");
        retype(child<comunits::TSpinEdit>(d, "sedDaysCountOIL"), "0");
        // Accepting DR requests automatically leaves nothing to ask: the box is greyed but
        // keeps and stores its state.
        click(child<QCheckBox>(d, "chkAutoConfirm"));
        EXPECT_FALSE(child<QCheckBox>(d, "chkShowSettings").isEnabled());
        EXPECT_TRUE(child<QCheckBox>(d, "chkShowSettings").isChecked());
        click(child<QCheckBox>(d, "chkAutoConfirmOIL"));
        // With both acceptance boxes ticked the settings box stays greyed, so ticking the OIL one
        // does not free it again.
        EXPECT_FALSE(child<QCheckBox>(d, "chkShowSettings").isEnabled());
        click(child<QPushButton>(d, "OkBtn"));
        return d.result();
    });
    EXPECT_EQ(showSettings(), QDialog::Accepted);
    // Clicking the unticked OIL box turns the stored 2 into 1. UNRELATED keeps its 5, which shows
    // that saving writes the dialog's own parameters and does not replace the whole table.
    EXPECT_EQ(stored(), (Params{{"DR_PERIOD_DAYS", 45},
                                {"DR_PRICE", 99.5},
                                {"DR_SHOW_SETTINGS", 1},
                                {"DR_AUTO_CONFIRM", 1},
                                {"OIL_PERIOD_DAYS", 0},
                                {"OIL_AUTO_CONFIRM", 1},
                                {"UNRELATED", 5}}));
}

// Here the greyed state must come from loading the values, since no box has been clicked yet when
// it is checked.
TEST_F(DRSettings, WithAutomaticAcceptanceTheShowSettingsBoxOpensGreyedAndUntickingFreesIt) {
    store({{"DR_AUTO_CONFIRM", 1}, {"DR_SHOW_SETTINGS", 1}});
    dialogs->answerExec([](QDialog& dialog) {
        auto& d = opened<TfmDRSettings>(dialog);
        EXPECT_TRUE(child<QCheckBox>(d, "chkAutoConfirm").isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "chkShowSettings").isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "chkShowSettings").isEnabled());
        click(child<QCheckBox>(d, "chkAutoConfirm"));
        EXPECT_TRUE(child<QCheckBox>(d, "chkShowSettings").isEnabled());
        click(child<QCheckBox>(d, "chkShowSettings"));
        // Leaves by the keyboard: Return on the OK button must accept the dialog just as a mouse
        // click does.
        kvrtest::press(child<QPushButton>(d, "OkBtn"), QKeySequence(Qt::Key_Return));
        return d.result();
    });
    EXPECT_EQ(showSettings(), QDialog::Accepted);
    // The default of -1 tells a missing row from a stored 0, which is what unticking must leave
    // behind.
    EXPECT_EQ(stored().value("DR_SHOW_SETTINGS", -1), 0);
    EXPECT_EQ(stored().value("DR_AUTO_CONFIRM", -1), 0);
}

TEST_F(DRSettings, CancelEscapeAndTheCloseBoxStoreNothing) {
    const Params before{{"DR_PERIOD_DAYS", 30}, {"DR_PRICE", 150}};
    // The three ways out are the button, the key and the window's close. Escape is sent to the
    // widget that has the focus, not to the dialog itself, so it has to find its way up to the
    // dialog.
    const std::function<void(QDialog&)> ways[] = {
        [](QDialog& d) { click(child<QPushButton>(d, "CancelBtn")); },
        [](QDialog&) { kvrtest::press(*QApplication::focusWidget(), Qt::Key_Escape); },
        [](QDialog& d) { d.close(); },
    };
    for (const auto& leave : ways) {
        // Filled again for each way out, so that a way which did store something cannot spoil the
        // starting point of the next one.
        store(before);
        dialogs->answerExec([&leave](QDialog& dialog) {
            auto& d = opened<TfmDRSettings>(dialog);
            // Both changes would be visible if they were saved: the period would turn from 30 to
            // 5, and a DR_AUTO_CONFIRM row would appear that was not there before.
            retype(child<comunits::TSpinEdit>(d, "sedDaysCount"), "5");
            click(child<QCheckBox>(d, "chkAutoConfirm"));
            leave(d);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        EXPECT_EQ(showSettings(), QDialog::Rejected);
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(DRSettings, MissingParametersShowAsZeroAndAreStoredOnOk) {
    // A name differing only in case is another parameter.
    store({{"dr_price", 40}, {"DR_PRICE ", 41}});
    dialogs->answerExec([](QDialog& dialog) {
        auto& d = opened<TfmDRSettings>(dialog);
        EXPECT_EQ(child<comunits::TSpinEdit>(d, "sedDaysCount").value(), 0);
        EXPECT_EQ(child<comunits::TNumberEdit>(d, "nedPrice").text(), "0.00");
        for (const char* box : {"chkAutoConfirm", "chkShowSettings", "chkAutoConfirmOIL"}) {
            EXPECT_FALSE(child<QCheckBox>(d, box).isChecked()) << box;
        }
        EXPECT_EQ(child<comunits::TSpinEdit>(d, "sedDaysCountOIL").value(), 0);
        click(child<QPushButton>(d, "OkBtn"));
        return d.result();
    });
    EXPECT_EQ(showSettings(), QDialog::Accepted);
    // The six parameters of the dialog are added as zeros next to the two lookalikes, which stay
    // as they were. The trailing space in "DR_PRICE " makes it a separate name just as the
    // different case does.
    EXPECT_EQ(stored(), (Params{{"DR_AUTO_CONFIRM", 0},
                                {"DR_PERIOD_DAYS", 0},
                                {"DR_PRICE", 0},
                                {"DR_PRICE ", 41},
                                {"DR_SHOW_SETTINGS", 0},
                                {"OIL_AUTO_CONFIRM", 0},
                                {"OIL_PERIOD_DAYS", 0},
                                {"dr_price", 40}}));
}

TEST_F(DRSettings, ANegativePriceIsShownAndStoredAsZeroAndTypingOneResetsIt) {
    store({{"DR_PRICE", -12.5}});
    dialogs->answerExec([](QDialog& dialog) {
        auto& d = opened<TfmDRSettings>(dialog);
        EXPECT_EQ(child<comunits::TNumberEdit>(d, "nedPrice").text(), "0.00");
        retype(child<comunits::TNumberEdit>(d, "nedPrice"), "25");
        // While typing, the text stays as entered, without the two decimals that a loaded price
        // gets.
        EXPECT_EQ(child<comunits::TNumberEdit>(d, "nedPrice").text(), "25");
        // The minus sign alone is enough: the field falls back to "0.00" at once, without waiting
        // for digits or for OK.
        retype(child<comunits::TNumberEdit>(d, "nedPrice"), "-");
        EXPECT_EQ(child<comunits::TNumberEdit>(d, "nedPrice").text(), "0.00");
        click(child<QPushButton>(d, "OkBtn"));
        return d.result();
    });
    EXPECT_EQ(showSettings(), QDialog::Accepted);
    EXPECT_EQ(stored().value("DR_PRICE", -1), 0);
}

TEST_F(DRSettings, AServerErrorWhileStoringStopsThereAndReachesTheCaller) {
    // The server refuses the third parameter of the fixed order.
    clienttest::exec(
        "create function &s.t_refuse_show() returns trigger language plpgsql as $$ begin "
        "if new.dr_param_name = 'DR_SHOW_SETTINGS' then raise exception 'refused'; end if; "
        "return new; end $$");
    // The trigger covers insert and update, so the refusal comes whichever of the two the saving
    // uses for the row.
    clienttest::exec(
        "create trigger t_refuse_show before insert or update on &s.dr_params "
        "for each row execute function &s.t_refuse_show()");
    // Runs with the trigger already in place and still succeeds, because DR_SHOW_SETTINGS is not
    // among the rows.
    store({{"DR_PERIOD_DAYS", 1}, {"DR_PRICE", 2}, {"OIL_PERIOD_DAYS", 3}});
    dialogs->answerExec([](QDialog& dialog) {
        auto& d = opened<TfmDRSettings>(dialog);
        retype(child<comunits::TSpinEdit>(d, "sedDaysCount"), "10");
        retype(child<comunits::TNumberEdit>(d, "nedPrice"), "20");
        retype(child<comunits::TSpinEdit>(d, "sedDaysCountOIL"), "30");
        click(child<QPushButton>(d, "OkBtn"));
        return d.result();
    });
    // The error leaves showSettings() as an exception and is caught by hand so that its text can
    // be examined. Reaching the line after the call means that nothing was thrown.
    try {
        showSettings();
        ADD_FAILURE() << "stored";
    } catch (const db::Error& e) {
        // The message names the parameter that failed and counts the rows already saved, 2 of 6.
        // Only its beginning is compared, so text after "refused" does not matter.
        EXPECT_TRUE(e.message().startsWith(
            "Обработка записей остановлена на записи «параметр DR_SHOW_SETTINGS». Выполнено и "
            "сохранено записей: 2 из 6; остальные не отправлены. Ошибка: refused"))
            << e.message().toStdString();
    }
    // The cascade removes the trigger along with the function. Truncating in SetUp() empties rows
    // but leaves triggers, so later tests would be refused as soon as they store DR_SHOW_SETTINGS.
    clienttest::exec("drop function &s.t_refuse_show() cascade");
    // The first two values stay saved although the third was refused, and OIL_PERIOD_DAYS keeps
    // its 3 instead of the typed 30, because nothing after the failure is sent.
    EXPECT_EQ(stored(), (Params{{"DR_PERIOD_DAYS", 10}, {"DR_PRICE", 20}, {"OIL_PERIOD_DAYS", 3}}));
}

// --- reading one parameter ----------------------------------------------------------------

TEST_F(DRSettings, GetDRParamReadsTheStoredValueAndZeroForAMissingOne) {
    // GetDRParam must hand these back raw: 7.9 is not cut to 7 as in the dialog, and -3 keeps its
    // sign. A stored 0 and a missing name give the same answer.
    store({{"DR_PERIOD_DAYS", 7.9}, {"DR_PRICE", -3}, {"OIL_PERIOD_DAYS", 0}});
    const int shown = dialogs->execCount();
    const struct {
        const char* name;
        double value;
    } cases[] = {{"DR_PERIOD_DAYS", 7.9}, {"DR_PRICE", -3},      {"OIL_PERIOD_DAYS", 0},
                 {"DR_AUTO_CONFIRM", 0},  {"dr_period_days", 0}, {"", 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(requests::GetDRParam(session(), scheme(), c.name), c.value) << c.name;
    }
    // The price as the acceptance may pass it on.
    EXPECT_EQ(requests::GetDRPrice(session(), scheme()), 0.0);
    store({{"DR_PRICE", 150.25}});
    EXPECT_DOUBLE_EQ(requests::GetDRPrice(session(), scheme()), 150.25);
    // The dialog that reads is never shown.
    EXPECT_EQ(dialogs->execCount(), shown);
}

TEST_F(DRSettings, AServerErrorReachesTheCaller) {
    // A failed read must not look like a missing parameter, which would be answered with 0. The
    // type of the exception is left open.
    EXPECT_ANY_THROW(requests::GetDRParam(session(), "KVRT_NO_SUCH_SCHEME", "DR_PRICE"));
}

// --- the period and price of one acceptance run -------------------------------------------

TEST_F(DRSettings, ThePeriodDialogOffersTodayTheStoredPeriodAndPrice) {
    // Must be in force before the dialog opens, because the dates it offers are taken from the
    // clock.
    const TodayIs today;
    store({{"DR_PERIOD_DAYS", 7.9}, {"DR_PRICE", 1234.5}});
    dialogs->answerExec([](QDialog& dialog) {
        auto& d = opened<TfmSelectDRSettings>(dialog);
        EXPECT_EQ(d.windowTitle(), "Параметры ОИ");
        EXPECT_EQ(child<QDateEdit>(d, "dtpDateBegin").date(), kToday);
        // The stored 7.9 counts as 7 whole days, so the period offered is 15 to 22 March 2030.
        EXPECT_EQ(child<QDateEdit>(d, "dtpDateEnd").date(), kToday.addDays(7));
        EXPECT_EQ(child<comunits::TNumberEdit>(d, "nedPrice").text(), "1,234.50");
        EXPECT_TRUE(child<QDateEdit>(d, "dtpDateBegin").calendarPopup());
        click(child<QPushButton>(d, "OkBtn"));
        return d.result();
    });
    QDate begin, end;
    double price = -1;
    EXPECT_EQ(requests::ShowSelectDRSettings(session(), scheme(), begin, price, end),
              QDialog::Accepted);
    EXPECT_EQ(begin, kToday);
    EXPECT_EQ(end, kToday.addDays(7));
    EXPECT_DOUBLE_EQ(price, 1234.5);
}

TEST_F(DRSettings, ThePeriodDialogRefusesAPeriodEndingBeforeItsBeginOrBeforeToday) {
    const TodayIs today;
    const QString beforeBegin = "Дата начала должна быть меньше даты окончания";
    const QString beforeToday = "Дата окончания не может быть меньше текущей даты!";
    // The first period ends in the future but before its begin, so just the first check can refuse
    // it. The second is in order but ends on 14 March, a day before today. The last two are taken:
    // a period of a single day is allowed, and so is a begin in the past as long as the end is
    // not.
    const struct {
        QDate begin, end;
        QString refusal;  // empty: taken
    } cases[] = {
        {QDate(2030, 5, 10), QDate(2030, 5, 9), beforeBegin},
        {kToday.addDays(-3), kToday.addDays(-1), beforeToday},
        // Both wrong: the order of the checks decides.
        {kToday.addDays(-1), kToday.addDays(-2), beforeBegin},
        {kToday, kToday, {}},
        {kToday.addDays(-10), kToday, {}},
    };
    for (const auto& c : cases) {
        dialogs->answerExec([&](QDialog& dialog) {
            auto& d = opened<TfmSelectDRSettings>(dialog);
            child<QDateEdit>(d, "dtpDateBegin").setDate(c.begin);
            child<QDateEdit>(d, "dtpDateEnd").setDate(c.end);
            retype(child<comunits::TNumberEdit>(d, "nedPrice"), "10");
            click(child<QPushButton>(d, "OkBtn"));
            if (!c.refusal.isEmpty()) {
                // The dialog stays for the operator to mend the period.
                EXPECT_TRUE(d.isVisible());
                child<QDateEdit>(d, "dtpDateEnd").setDate(kToday.addDays(1));
                child<QDateEdit>(d, "dtpDateBegin").setDate(kToday);
                // The first click was refused and left the dialog open; this one accepts 15 to 16
                // March. The price is not typed again, so the 10 expected below also shows that a
                // refusal keeps it.
                click(child<QPushButton>(d, "OkBtn"));
            }
            return d.result();
        });
        if (!c.refusal.isEmpty()) {
            // Queued before the dialog is opened, because the error box appears during the first
            // click on OK, inside the call below.
            dialogs->answerMessage([&](const comunits::MessageRequest& box) {
                EXPECT_EQ(box.text, c.refusal);
                EXPECT_EQ(box.kind, comunits::MsgKind::Error);
                EXPECT_EQ(box.buttons.size(), 1);
                return ModalResult::OK;
            });
        }
        QDate begin, end;
        double price = 0;
        EXPECT_EQ(requests::ShowSelectDRSettings(session(), scheme(), begin, price, end),
                  QDialog::Accepted);
        EXPECT_EQ(begin, c.refusal.isEmpty() ? c.begin : kToday);
        EXPECT_EQ(end, c.refusal.isEmpty() ? c.end : kToday.addDays(1));
        EXPECT_DOUBLE_EQ(price, 10);
    }
}

TEST_F(DRSettings, ThePeriodDialogLeftWithoutOkGivesNothingBackAndChecksNothing) {
    const TodayIs today;
    store({{"DR_PERIOD_DAYS", 3}, {"DR_PRICE", 5}});
    // The same three ways out as for the settings dialog, with Escape pressed in the end date
    // field, the one that holds the wrong date.
    const std::function<void(TfmSelectDRSettings&)> ways[] = {
        [](TfmSelectDRSettings& d) { click(child<QPushButton>(d, "CancelBtn")); },
        [](TfmSelectDRSettings& d) {
            kvrtest::press(child<QDateEdit>(d, "dtpDateEnd"), Qt::Key_Escape);
        },
        [](TfmSelectDRSettings& d) { d.close(); },
    };
    for (const auto& leave : ways) {
        dialogs->answerExec([&leave](QDialog& dialog) {
            auto& d = opened<TfmSelectDRSettings>(dialog);
            // A wrong period shows no error when the dialog is not taken.
            child<QDateEdit>(d, "dtpDateEnd").setDate(kToday.addDays(-5));
            retype(child<comunits::TNumberEdit>(d, "nedPrice"), "77");
            leave(d);
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        // The starting values differ from anything the dialog holds: the dates are far from March
        // 2030, and -42 is neither the stored price 5 nor the typed 77. A write to an output would
        // therefore show.
        const QDate untouched(2001, 1, 1);
        QDate begin = untouched, end = untouched;
        double price = -42;
        EXPECT_EQ(requests::ShowSelectDRSettings(session(), scheme(), begin, price, end),
                  QDialog::Rejected);
        EXPECT_EQ(begin, untouched);
        EXPECT_EQ(end, untouched);
        EXPECT_EQ(price, -42);
    }
    // The end date of 10 March lies before today and would be refused on OK, so an empty list
    // proves that the check is not run on the other ways out.
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

}  // namespace
