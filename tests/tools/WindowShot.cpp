// kvr_window_shot WINDOW OUT.png [--lang ID] [--role N] [--page N]: builds one window of the
// console with sample content in a scratch program folder, shows it and saves what it draws. The
// windows with data (main window, export list, request dialogs) log in to the database that
// KVR_SHOT_SERVER
// ("host:port/dbname"), KVR_SHOT_USER and KVR_SHOT_PASSWORD name (KVR_SHOT_SCHEME: the scheme
// of the export list and the request window, VARDOMEX5 by default); without KVR_SHOT_PASSWORD the
// export list is empty.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "app/UClientQueries.h"
#include "app/UDataModule.h"
#include "clients/UClientEdit.h"
#include "clients/UMain.h"
#include "clients/ufrmExportClientList.h"
#include "clients/ufrmReloadTRNDialog.h"
#include "comunits/DialogHost.h"
#include "comunits/grids/uDBGridOfQuery.h"
#include "comunits/grids/uTwwDBGridInterface_IMPL.h"
#include "comunits/uClockTime.h"
#include "comunits/uLoginDialog.h"
#include "comunits/uMarkColumn.h"
#include "comunits/uProcessObjects.h"
#include "comunits/uShemaForm.h"
#include "comunits/widgets/TScrollDateTime.h"
#include "comunits/widgets/TwwDBGrid.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Session.h"
#include "exchange/uFormConfig.h"
#include "lang/Format.h"
#include "lang/StringTable.h"
#include "lang/TTranslator.h"
#include "platform/ini/IniFile.h"
#include "platform/system/ProgramFolder.h"
#include "requests/uDRRequest.h"
#include "requests/uDRRequestQuery.h"
#include "requests/uDRSettings.h"
#include "requests/uSelectDRSettings.h"

namespace {

using Factory = std::function<std::unique_ptr<QWidget>(const QString& folder)>;

// The ini is written before the dialog is built, because the dialog gets the schemes only through
// this path. One scheme is on and two are off, so the sample holds both states.
std::unique_ptr<QWidget> schemeDialog(const QString& folder) {
    const QString ini = QDir(folder).filePath(QStringLiteral("ZADADAdido.ini"));
    platform::IniFile file(std::filesystem::path(ini.toStdU16String()));
    file.writeBool("SCHEMES", "VARDOMEX5", true);
    file.writeBool("SCHEMES", "VARDOMEX6", false);
    file.writeBool("SCHEMES", "TEST_SCHEME", false);
    return std::make_unique<comunits::TfrmShemaForm>(ini, comunits::SchemeDialogTextsFromTable());
}

// The dialog is only filled here, not executed, so no login takes place. The error text is set by
// hand to draw the dialog as it looks with an error.
std::unique_ptr<QWidget> loginDialog(const QString&) {
    auto dialog = std::make_unique<comunits::TLoginDialog>();
    dialog->setWindowTitle(lang::Format(lang::vrstrConByScheme, {QStringLiteral("VARDOMEX5")}));
    dialog->SetServers({QStringLiteral("vardomex"), QStringLiteral("reserve")});
    dialog->SetServer(QStringLiteral("vardomex"));
    dialog->SetUser(QStringLiteral("kvr_user"));
    dialog->SetError(lang::rstrPAsswordNotConfirm);
    return dialog;
}

// Logs in with the KVR_SHOT_* login (scripts/screenshot takes it from the demo database).
// The one login of the windows with data.
QString shotServer() {
    // The default applies only while the variable is unset.
    return qEnvironmentVariable("KVR_SHOT_SERVER", QStringLiteral("127.0.0.1:54329/kvr"));
}
QString shotUser() {
    return qEnvironmentVariable("KVR_SHOT_USER", QStringLiteral("kvr_user"));
}

// Stands in for the operator while a window is built: messages go to stderr and are answered with
// OK, file and folder choices come back empty, and the login dialog is filled from the environment
// without being shown.
class ShotLogin final : public comunits::DialogHost {
public:
    comunits::ModalResult message(const comunits::MessageRequest& r) override {
        std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return comunits::ModalResult::OK;
    }
    std::optional<QString> chooseFile(const comunits::FileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const comunits::FolderRequest&) override {
        return std::nullopt;
    }
    int exec(QDialog& dialog) override {
        auto* login = dynamic_cast<comunits::TLoginDialog*>(&dialog);
        // An error already in the login dialog means an earlier attempt failed. Rejecting it then
        // ends the retries, since the same login would only be offered again. Dialogs of other
        // types are rejected as well, without a message.
        if (!login || !login->Error().isEmpty()) {
            if (login) {
                std::fprintf(stderr, "login failed: %s\n", qPrintable(login->Error()));
            }
            return QDialog::Rejected;
        }
        login->SetUser(shotUser());
        // The password field is reached by its object name, so this string has to follow any
        // renaming in the dialog.
        login->findChild<QLineEdit*>(QStringLiteral("edPassword"))
            ->setText(qEnvironmentVariable("KVR_SHOT_PASSWORD"));
        return QDialog::Accepted;
    }
};

// Set only by the factories whose window takes a reference to the data module. It has to outlive
// that window, so main() resets the window first and this pointer second, while the application
// object still exists.
std::unique_ptr<app::TdmMain> gDataModule;

// The dialog host is installed before the data module and the window are made, so a dialog raised
// by either is answered by ShotLogin instead of waiting for a person.
std::unique_ptr<QWidget> mainWindow(const QString&) {
    comunits::setDialogHost(std::make_shared<ShotLogin>());
    gDataModule = std::make_unique<app::TdmMain>();
    gDataModule->SetServer(shotServer());
    auto window = std::make_unique<clients::TfrmMain>(*gDataModule);
    return window;
}

std::unique_ptr<QWidget> clientEdit(const QString&) {
    auto dialog = std::make_unique<clients::TfrmClientEdit>(17, 1, 0);
    dialog->ShowClient({QString::fromUtf8("ООО «Северная звезда» — филиал №3"),
                        QStringLiteral("accounts.north-star@example.org"),
                        QString::fromUtf8("Д-17/2024 от 01.02.2024"),
                        {lang::rstrQNoWeb, lang::rstrQGoToWeb, lang::rstrQSendInvite,
                         lang::rstrQNoSubscribe, lang::rstrQWithSubscribe, lang::rstrQBlocked},
                        lang::rstrQSendInvite,
                        QString::fromUtf8("Топливные карты на 12 автомобилей,\r\nлимиты по "
                                          "договору,\r\nконтакт: бухгалтерия")});
    return dialog;
}

// The request window over the demo scheme's requests of the last 30 days.
std::unique_ptr<QWidget> requestWindow(const QString&) {
    // The session has no owner until setParent() below. As a child of the window it is deleted by
    // the QWidget destructor, which runs after the window's own members are gone, so those members
    // can still use it.
    auto* session = new db::Session;
    session->setServer(shotServer());
    session->setUserName(shotUser());
    session->setPassword(qEnvironmentVariable("KVR_SHOT_PASSWORD"));
    session->connect();
    const QString scheme = QProcessEnvironment::systemEnvironment().value(
        QStringLiteral("KVR_SHOT_SCHEME"), QStringLiteral("VARDOMEX5"));
    auto window = comunits::TComBaseForm::Create<requests::TfmDRRequest>(nullptr, scheme, session);
    const requests::TDRRequestRange range = requests::DefaultDRRequestRange(comunits::ClockNow());
    window->SetDateRange(range.begin, range.end);
    session->setParent(window.get());
    // release() hands the window over to a plain QWidget pointer, the common type main() keeps and
    // destroys.
    return std::unique_ptr<QWidget>(window.release());
}

std::unique_ptr<QWidget> reloadDialog(const QString&) {
    return std::make_unique<clients::TfrmReloadTRNDialog>();
}

std::unique_ptr<QWidget> exportList(const QString&) {
    const auto env = QProcessEnvironment::systemEnvironment();
    // The session belongs to the window, so it lives as long as the window shows its list.
    auto* session = new db::Session;
    // Only the presence of the variable counts, not its content: a password set to an empty string
    // still takes the login path.
    if (qEnvironmentVariableIsSet("KVR_SHOT_PASSWORD")) {
        session->setServer(shotServer());
        session->setUserName(shotUser());
        session->setPassword(qEnvironmentVariable("KVR_SHOT_PASSWORD"));
        session->connect();
        const QString scheme =
            env.value(QStringLiteral("KVR_SHOT_SCHEME"), QStringLiteral("VARDOMEX5"));
        auto form = clients::CreateExportClientList(*session, scheme, true, false, nullptr);
        session->setParent(form.get());
        return form;
    }
    // Without a login the form is built directly on a session that was not connected here, which
    // gives the window with an empty list.
    auto form = std::make_unique<clients::TfrmExportClientList>(*session, false);
    session->setParent(form.get());
    return form;
}

// The login of the request dialogs; the session lives as long as the dialog.
template <class Dialog>
std::unique_ptr<QWidget> requestDialog(const std::function<void(Dialog&)>& load) {
    auto* session = new db::Session;
    session->setServer(shotServer());
    session->setUserName(shotUser());
    session->setPassword(qEnvironmentVariable("KVR_SHOT_PASSWORD"));
    session->connect();
    const QString scheme = qEnvironmentVariable("KVR_SHOT_SCHEME", QStringLiteral("VARDOMEX5"));
    auto dialog = comunits::TComBaseForm::Create<Dialog>(nullptr, scheme, session);
    // The callback needs the concrete dialog type, so it runs before the pointer becomes a
    // QWidget, and after connect(), so it can read from the database.
    load(*dialog);
    session->setParent(dialog.get());
    return std::unique_ptr<QWidget>(dialog.release());
}

// Supplies only the step that differs between the request dialogs; requestDialog() does the login
// and settles the ownership.
std::unique_ptr<QWidget> drSettings(const QString&) {
    return requestDialog<requests::TfmDRSettings>(
        [](requests::TfmDRSettings& dialog) { dialog.LoadParams(); });
}

std::unique_ptr<QWidget> drSelectSettings(const QString&) {
    return requestDialog<requests::TfmSelectDRSettings>(
        [](requests::TfmSelectDRSettings& dialog) { dialog.LoadDefaults(); });
}

// Options "--role N" (3 by default) and "--page N": the exchange role and the side-bar row shown.
int optionOf(const char* name, int fallback) {
    // For "config out.png --role 2" the list is program, config, out.png, --role, 2: the name is
    // at 3, 4 is below the size 5, and args[4] gives 2. A missing name (-1) or a name with nothing
    // after it gives the fallback, but a value that is not a number gives 0.
    const QStringList args = QApplication::arguments();
    const int at = int(args.indexOf(QLatin1String(name)));
    return at > 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

// Sample values for the settings window, so it can be drawn without reading a real configuration.
// Fields not assigned here keep the defaults of TExchConfigParams.
exchange::TExchConfigParams sampleSettings() {
    exchange::TExchConfigParams p;
    p.ServerName = QStringLiteral("vardomex");
    p.Shema = QStringLiteral("VARDOMEX5");
    p.FolderOCInSrvc = QStringLiteral("/opt/kvr/import/log");
    p.FolderOut = QStringLiteral("/opt/kvr/export/log");
    p.FolderSharing = QStringLiteral("/srv/exchange/out");
    p.FolderExport = QStringLiteral("/opt/kvr/export/work");
    p.FolderSharingOCIn = QStringLiteral("/srv/exchange/in");
    p.CFolderOCImport = QStringLiteral("/opt/kvr/import/work");
    p.SMTPGet = QStringLiteral("cabinet@example.org");
    p.SMTPServer = QStringLiteral("smtp.example.org");
    p.SMTPPort = 587;
    p.SMTPUseAuthentication = 1;
    p.SMTPLogin = QStringLiteral("exchange");
    p.SMTPPass = QStringLiteral("secret");
    p.SMTPSender = QStringLiteral("exchange@example.org");
    p.SMTPSsl = true;
    p.POP3Server = QStringLiteral("pop.example.org");
    p.POP3Port = 995;
    p.POP3Login = QStringLiteral("exchange");
    p.POP3Pass = QStringLiteral("secret");
    p.POP3Get = QStringLiteral("exchange@example.org");
    p.POP3Ssl = true;
    p.Pop3EnableOCIn = 1;
    p.CIntervalOCInSrvc = 300;
    p.SOURCE_DATA = 1;
    p.CLIENT_TYPE_EXPORT = 0;
    p.TYPE_PRICE_SCHEMES = QStringLiteral("111101111");
    p.EXPORT_PERIOD = 3;
    p.EXPORT_NEW_CLIENT = true;
    p.Schedule.ScheduleType = 1;
    // Each time ends with a semicolon, the last one included.
    p.Schedule.TimeList = QStringLiteral("08:15;12:00;18:30;");
    p.Schedule.Interval = 30;
    p.Schedule.RepeatEveryTimeHMS = 1;
    p.EnableImportEncrypt = true;
    p.EnableExportEncrypt = true;
    return p;
}

// Needs no login: the data module gets no server, and the settings shown come from
// sampleSettings().
std::unique_ptr<QWidget> configWindow(const QString&) {
    gDataModule = std::make_unique<app::TdmMain>();
    auto window = std::make_unique<exchange::TfmConfig>(*gDataModule);
    window->ShowSettings(sampleSettings());
    window->SetExchangeRole(optionOf("--role", 3));
    const int row = optionOf("--page", 0);
    // A zero timer fires once the event loop runs, which is after main() has shown the window and
    // before its 300 ms timer takes the picture. Passing the window as context drops the call if
    // the window is destroyed first.
    QTimer::singleShot(0, window.get(), [shown = window.get(), row] {
        auto* bar = shown->findChild<QListWidget*>(QStringLiteral("sbTabs"));
        // item() returns null for a row outside the list, so an unknown --page leaves the page as
        // it was.
        if (QListWidgetItem* item = bar->item(row)) {
            bar->setCurrentItem(item);
            // Selecting an item in code does not emit itemClicked, which Qt sends for a mouse
            // click, so it is emitted by hand for the slots that listen to it.
            emit bar->itemClicked(item);
        }
    });
    return window;
}

// The request grid's look on sample rows: colours by request kind, the check column, the title
// group over the validity period, and the filter button of a filtered query.
class GridSample final : public QWidget {
public:
    // Builds everything from local rows, with no database: the rows are collected and moved into
    // the query, the grid is attached to the query, and the filter action and the binding come
    // last.
    GridSample() {
        resize(900, 330);
        auto* layout = new QVBoxLayout(this);
        auto* grid = new comunits::TwwDBGrid(this);
        grid->setObjectName(QStringLiteral("dbgrdDRRequest"));
        grid->setToolTip(lang::vrstrRequestsManagement1);
        layout->addWidget(grid);
        using db::FieldType;
        // The order here fixes the column numbers: the values of each row below follow it, and the
        // colour callback reads REQUEST_ID as column 2.
        const std::vector<db::Query::Column> columns = {
            {QString(comunits::kMarkField), FieldType::String, 1, {}},
            {QStringLiteral("TYPE_CHANGE_STR"), FieldType::String, 10, {}},
            {QStringLiteral("REQUEST_ID"), FieldType::Integer, 0, {}},
            {QStringLiteral("CLIENT_NAME"), FieldType::String, 40, {}},
            {QStringLiteral("AMOUNT"), FieldType::Float, 0, {}},
            {QStringLiteral("DATE_BEGIN"), FieldType::Date, 0, {}},
            {QStringLiteral("DATE_END"), FieldType::Date, 0, {}},
            {QStringLiteral("REQUEST_STATE_NAME"), FieldType::String, 20, {}},
        };
        const char* kinds[] = {"ОП", "ОС", "ОИЛ", "ИЛО карты"};
        const char* clients[] = {"ООО \"Вектор\"", "Иванов И. И.", "АО \"Северный путь\"",
                                 "Петрова А. С.",  "ИП Сидоров",   "ООО \"Магистраль\""};
        db::LocalRows rows;
        rows.start(static_cast<int>(columns.size()));
        const QDate start(2026, 12, 1);
        // Row 4, for example, gets "-", kinds[0], request 1004, clients[4], the amount 2500, and a
        // period from 5 December 2026 to 4 January 2027. The mark "+" falls on rows 0, 3 and 6.
        for (int i = 0; i < 9; ++i) {
            const QVariant values[] = {QString(i % 3 == 0 ? "+" : "-"),
                                       QString::fromUtf8(kinds[i % 4]),
                                       1000 + i,
                                       QString::fromUtf8(clients[i % 6]),
                                       500.0 * (i + 1),
                                       start.addDays(i),
                                       start.addDays(i + 30),
                                       QString::fromUtf8("Новая")};
            // The loop is bounded by the number of columns, so a column added above needs a value
            // in the array as well.
            for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
                rows.append(c, values[c]);
            }
        }
        rows.finish();
        // The filter only has to be present to make the query a filtered one: the amounts run from
        // 500 to 4500, so every sample row meets it.
        FQuery.setFilterSql(QStringLiteral("AMOUNT > 0"));
        FQuery.openRows(columns, std::move(rows));
        FQuery.fieldByName(QStringLiteral("DATE_BEGIN")).setDisplayLabel(lang::rstrFrom);
        FQuery.fieldByName(QStringLiteral("DATE_END")).setDisplayLabel(lang::rstrTill);
        FQuery.fieldByName(comunits::kMarkField).setDisplayLabel(lang::rstrdmMainoqIsLNRRCHECK);
        grid->setQuery(&FQuery);
        grid->setCheckField(comunits::kMarkField, comunits::kMarkedText, comunits::kUnmarkedText);
        grid->setTitleGroup(QStringLiteral("DATE_BEGIN"), lang::rstrDRValidityPeriod);
        grid->setTitleGroup(QStringLiteral("DATE_END"), lang::rstrDRValidityPeriod);
        const QColor colours[] = {QColor(255, 255, 204), QColor(204, 255, 204),
                                  QColor(204, 229, 255), QColor(255, 220, 220)};
        // Request numbers start at 1000, a multiple of 4, so the remainder equals the row's index
        // into kinds: 1005 gives 1, the second colour, and row 5 has kinds[1]. Highlighted cells
        // keep the background the grid passes in.
        grid->setCalcCellColors(
            [this, colours](int row, db::Field*, bool highlight, QColor& background, QColor&) {
                if (!highlight) {
                    background = colours[FQuery.value(row, 2).toInt() % 4];
                }
            });
        FQuery.setCurrentRow(4);
        FGridObject = std::make_unique<comunits::TwwDBGridIntObj>(grid);
        auto* filter = new QAction(lang::rstracFilterC, this);
        // The action is added to the widget under its object name before the binding is built, so
        // it is already there when the binding receives the widget.
        filter->setObjectName(QStringLiteral("pFilter"));
        addAction(filter);
        FBinding = std::make_unique<comunits::TDBGridOfQuery>(this, FGridObject.get());
    }

private:
    // Members are destroyed in reverse order, so the binding goes before the grid object it was
    // given a raw pointer to, and the query goes last.
    db::Query FQuery;
    std::unique_ptr<comunits::TwwDBGridIntObj> FGridObject;
    std::unique_ptr<comunits::TDBGridOfQuery> FBinding;
};

std::unique_ptr<QWidget> gridSample(const QString&) {
    return std::make_unique<GridSample>();
}

// Every factory has the same signature, and those that need no folder ignore it. The table is
// built on the first call, and the map keeps the names sorted, which is also the order usage()
// prints them in.
const std::map<QString, Factory>& windows() {
    static const std::map<QString, Factory> all = {
        {QStringLiteral("scheme"), schemeDialog},
        {QStringLiteral("login"), loginDialog},
        {QStringLiteral("client-edit"), clientEdit},
        {QStringLiteral("reload"), reloadDialog},
        {QStringLiteral("export-list"), exportList},
        {QStringLiteral("main"), mainWindow},
        {QStringLiteral("config"), configWindow},
        {QStringLiteral("dr-settings"), drSettings},
        {QStringLiteral("dr-select"), drSelectSettings},
        {QStringLiteral("grid"), gridSample},
        {QStringLiteral("requests"), requestWindow},
    };
    return all;
}

int usage() {
    std::fprintf(stderr, "usage: kvr_window_shot WINDOW OUT.png [--lang ID]\nwindows:");
    for (const auto& [name, factory] : windows()) {
        std::fprintf(stderr, " %s", qPrintable(name));
    }
    std::fprintf(stderr, "\n");
    // Exit code 2 marks a wrong command line; 1 is left for a picture that was not saved.
    return 2;
}

}  // namespace

// Prepares a scratch program folder and the language, builds the window through its factory, lets
// the event loop run long enough to draw it, and saves the picture.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3 || !windows().count(args[1])) {
        return usage();
    }
    const int langIndex = args.indexOf(QStringLiteral("--lang"));
    // Language 25 is the default when the option or its value is missing; text that is not a
    // number gives 0.
    const int langId =
        langIndex > 0 && langIndex + 1 < args.size() ? args[langIndex + 1].toInt() : 25;

    // Declared before the process objects and the window, so the folder is removed only after both
    // are gone.
    QTemporaryDir folder;
    const QString bin = QString::fromStdU16String(platform::executableFolder().u16string());
    // The program folder is about to move to the scratch one, so the language files beside the
    // executable are copied there before the translator looks for them.
    for (const QString& lang : QDir(bin).entryList({QStringLiteral("ZADADAdido_*.ini")})) {
        QFile::copy(QDir(bin).filePath(lang), QDir(folder.path()).filePath(lang));
    }
    platform::setProgramFolder(std::filesystem::path(folder.path().toStdU16String()));
    comunits::ProcessObjects processObjects;
    lang::Translator().LoadLanguageList(QStringLiteral("ZADADAdido"));
    lang::Translator().SelectLanguage(langId);

    // The factories read translated texts while they build, so the language has to be selected
    // before this call.
    auto window = windows().at(args[1])(folder.path());
    // Raises only a side that is too small: 150 by 400 becomes 200 by 400.
    window->resize(window->size().expandedTo(QSize(200, 100)));
    window->show();
    // Stays 1 if the event loop ends before the picture is taken, so that counts as a failure too.
    int rc = 1;
    // The delay leaves time for the first painting and for the page switch that configWindow()
    // queues. Capturing locals by reference works because exec() keeps this function running until
    // quit().
    QTimer::singleShot(300, [&] {
        rc = window->grab().save(args[2]) ? 0 : 1;
        QApplication::quit();
    });
    QApplication::exec();
    // The window goes first because it may refer to the data module, and both go before the
    // application object, which widgets must not outlive.
    window.reset();
    gDataModule.reset();
    return rc;
}
