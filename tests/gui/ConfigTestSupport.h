// The settings window's suites: a scratch program folder with its process objects and a data
// module, and the window opened on it for an exchange role.
#pragma once

#include <memory>
#include <ostream>

#include "app/UDataModule.h"
#include "comunits/uProcessObjects.h"
#include "exchange/uFormConfig.h"
#include "support/TestFolder.h"
#include "system/ProgramFolder.h"

namespace kvrtest {

// Gives each test its own scratch folder as the program folder, builds the process objects and a
// data module on it, and hands out settings windows for a chosen role. The members depend on each
// other, so their declaration order is the set-up order: the folder, the program folder setting,
// the process objects, the data module. Tests declare the host before the window, so the window is
// destroyed first. The printer below it gives googletest a readable form of a parameter set when a
// comparison fails.
class ConfigHost {
public:
    ConfigHost() : FPlaced(folder.path()), objects(folder.qpath()) {}

    // The window for a role, not shown yet.
    std::unique_ptr<exchange::TfmConfig> create(int role) {
        auto window = std::make_unique<exchange::TfmConfig>(dataModule);
        window->SetExchangeRole(role);
        return window;
    }

    // Declared first, because the constructor passes its path to both FPlaced and objects.
    TestFolder folder;

private:
    // A member whose only work is its constructor: it makes the program folder setting a step of
    // member initialization, after folder exists and before objects and dataModule are built. A
    // call in the body of ConfigHost's constructor would come after both.
    struct Placed {
        explicit Placed(const std::filesystem::path& path) { platform::setProgramFolder(path); }
    } FPlaced;

public:
    // Must stay below FPlaced: members are initialized in declaration order, whatever the
    // initializer list says.
    comunits::ProcessObjects objects;
    app::TdmMain dataModule;
};

}  // namespace kvrtest

namespace exchange {

// Failures name the fields that differ.
inline void PrintTo(const TExchConfigParams& p, std::ostream* os) {
    // QString has no operator for std::ostream, so texts go through UTF-8. Enumerations are cast
    // to int further down and show as numbers.
    const auto text = [](const QString& s) { return s.toStdString(); };
    *os << "{OraHome " << p.OraHome << ", ServerName " << text(p.ServerName) << ", Shema "
        << text(p.Shema) << ", CIntervalOCInSrvc " << p.CIntervalOCInSrvc
        << ", SMTPUseAuthentication " << p.SMTPUseAuthentication << ", SMTPPort " << p.SMTPPort
        << ", POP3Port " << p.POP3Port << ", TimeOutInterval " << p.TimeOutInterval
        << ", TimeOutCount " << p.TimeOutCount << ", TypeChange " << p.TypeChange
        << ", FolderOCInSrvc " << text(p.FolderOCInSrvc) << ", FolderOut " << text(p.FolderOut)
        << ", SMTPServer " << text(p.SMTPServer) << ", SMTPLogin " << text(p.SMTPLogin)
        << ", SMTPPass " << text(p.SMTPPass) << ", SMTPSender " << text(p.SMTPSender)
        << ", SMTPGet " << text(p.SMTPGet) << ", POP3Get " << text(p.POP3Get) << ", POP3Server "
        << text(p.POP3Server) << ", POP3Login " << text(p.POP3Login) << ", POP3Pass "
        << text(p.POP3Pass) << ", FolderSharingOCIn " << text(p.FolderSharingOCIn)
        << ", CFolderOCImport " << text(p.CFolderOCImport) << ", FolderExport "
        << text(p.FolderExport) << ", FolderSharing " << text(p.FolderSharing)
        << ", Pop3EnableOCIn " << p.Pop3EnableOCIn << ", OCExtendedLogs " << p.OCExtendedLogs
        << ", HTTPOCServerPort " << p.HTTPOCServerPort << ", SOURCE_DATA " << p.SOURCE_DATA
        << ", CLIENT_TYPE_EXPORT " << p.CLIENT_TYPE_EXPORT << ", TYPE_PRICE_SCHEMES "
        << text(p.TYPE_PRICE_SCHEMES) << ", EXPORT_PERIOD " << p.EXPORT_PERIOD << ", Schedule {"
        << p.Schedule.IsAutoStart << ' ' << int(p.Schedule.ScheduleType) << ' '
        << text(p.Schedule.TimeList) << ' ' << p.Schedule.Interval << ' '
        << int(p.Schedule.RepeatEveryTimeHMS) << "}, EXPORT_NEW_CLIENT " << p.EXPORT_NEW_CLIENT
        << ", EnableImportEncrypt " << p.EnableImportEncrypt << ", EnableExportEncrypt "
        << p.EnableExportEncrypt << ", ExportPublicKey " << text(p.ExportPublicKey)
        << ", ExportZBT " << p.ExportZBT << ", SAVE_TO_BACKUP " << p.SAVE_TO_BACKUP << ", SMTPSsl "
        << p.SMTPSsl << ", POP3Ssl " << p.POP3Ssl << "}";
}

}  // namespace exchange
