// The main window: logs in, shows the client list with its filters, marks and description,
// checks the database version, and opens every other window.
#pragma once

#include <QStyleOptionViewItem>
#include <memory>

#include "app/UClientQueries.h"
#include "clients/uMainKVR.h"

class QAction;

namespace app {
class TdmMain;
}
namespace db {
class Query;
}

namespace clients {

struct TfrmMainUi;

inline constexpr const char* kExpectedDbVersion = "2.9.5.0";

class TfrmMain : public TfmMainKVR {
    Q_OBJECT

public:
    // FormCreate: the language menu, the texts, the login and the service state.
    // Panels of the status bar, left to right.
    enum StatusPanel { spServer, spUser, spScheme, spEmitent, spFilial, spPanelCount };
    // Items of rgSrc.
    enum Source { srcOC = 0, srcLNR = 1, srcBoth = 2 };
    // Services, by bit: those installed here, or those of them this computer owns.
    enum ServiceSet { svNone = 0, svImport = 1, svExport = 2, svBoth = svImport | svExport };

    explicit TfrmMain(app::TdmMain& dataModule, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // A reconnection keeps the source group where the operator left it.
    bool LoginAndOpen(bool keepSourceGroup = false);
    void FormShow();
    bool FormCloseQuery();
    void SetTexts();
    // Runs whenever what the actions depend on changes: the list, the session, the service
    // rights, the settings, the language.
    void actMainUpdate();
    void rgSrcClick();
    void UpdateServiceState();
    void ToggleMark();
    void SetAllMarks(app::MarkChange change);
    void SelectLanguage(QAction* item);

    void acSelAllExecute() { SetAllMarks(app::MarkChange::Set); }
    void acDeSelAllExecute() { SetAllMarks(app::MarkChange::Clear); }
    void acInvSelExecute() { SetAllMarks(app::MarkChange::Invert); }
    void actExitExecute();
    void actReconnectExecute();
    void actChangeSchemeExecute();
    void actEditClientExecute();
    void acReloadTRNExecute();
    void acExportClientListExecute();
    void actExchangeSettingsExecute();
    void actRegisterServicesExecute();
    void acDRRequestExecute();
    void actAboutExecute();

    // The run should end (failed login, version mismatch): the message loop ends as soon as
    // it runs.
    bool TerminateRequested() const { return FTerminateRequested; }
    // A row of the list takes part in the exchange (it is painted normally).
    bool TakesPartInExchange(int row) const;
    QString StatusText(StatusPanel panel) const;
    // Where the about box library is looked for (the executable's folder by default).
    void SetLibraryFolder(const QString& folder) { FLibraryFolder = folder; }

    // The list shown: none before the first login.
    db::Query* ClientQuery() const { return FClientQuery; }
    // The installed services this computer owns.
    ServiceSet ServiceRights() const { return FServiceRights; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    int LanguageId() const override;

private:
    // What the controls do: the handlers behind the actions, the grid and the groups.
    void ConnectControls();
    void BuildLanguageMenu();
    void SetCheckedLanguage(int id);
    void FillStatusBar();
    db::Query* SelectClientQuery();
    void PaintClientCell(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index);
    void UpdateDescription();
    void Terminate();

    app::TdmMain& FDataModule;
    db::Query* FClientQuery = nullptr;
    bool FBonusMode = false;
    QString FPrevScheme;
    ServiceSet FServiceRights = svNone;
    ServiceSet FServicesInstalled = svNone;
    std::unique_ptr<TfrmMainUi> FUi;
    QString FLibraryFolder;
    bool FShown = false;
    // The saved sort orders are put in force once, at the first login.
    bool FOrdersRestored = false;
    bool FTerminateRequested = false;
};

}  // namespace clients
