// The exchange settings as one value record, copied whole between the main window and the
// settings window. Texts are held in Unicode; on the server they are Windows-1251 bytes.
#pragma once

#include <QString>
#include <cstdint>

#include "exchange/uExchSchedule.h"

namespace exchange {

struct TExchConfigParams {
    // 0 the client's default home, 1 to 6 the installed homes.
    std::int32_t OraHome = 0;
    QString ServerName;
    QString Shema;
    std::int32_t CIntervalOCInSrvc = 0;
    std::int32_t SMTPUseAuthentication = 0;
    std::int32_t SMTPPort = 0;
    std::int32_t POP3Port = 0;
    std::int32_t TimeOutInterval = 0;
    std::int32_t TimeOutCount = 0;
    // 0 exchange folder, 1 e-mail.
    std::int32_t TypeChange = 0;
    QString FolderOCInSrvc;
    QString FolderOut;
    QString SMTPServer;
    // The four credentials are plain here and scrambled in the store.
    QString SMTPLogin;
    QString SMTPPass;
    QString SMTPSender;
    QString SMTPGet;
    QString POP3Get;
    QString POP3Server;
    QString POP3Login;
    QString POP3Pass;
    QString FolderSharingOCIn;
    QString CFolderOCImport;
    QString FolderExport;
    QString FolderSharing;
    std::int32_t Pop3EnableOCIn = 0;
    bool OCExtendedLogs = false;
    std::int32_t HTTPOCServerPort = 0;
    // 1 OC, 2 LNR, 0 both.
    std::int32_t SOURCE_DATA = 0;
    // 1 firms, 2 private persons, 0 all.
    std::int32_t CLIENT_TYPE_EXPORT = 0;
    // Nine "0"/"1", one per servicing scheme.
    QString TYPE_PRICE_SCHEMES;
    // Months of transactions per client: 1, 2, 3 or 6.
    std::int32_t EXPORT_PERIOD = 0;
    TSchedule Schedule;
    bool EXPORT_NEW_CLIENT = false;
    bool EnableImportEncrypt = false;
    bool EnableExportEncrypt = false;
    // The web side's key file as upper-case hexadecimal text; empty without a key.
    QString ExportPublicKey;
    std::int32_t ExportZBT = 0;
    bool SAVE_TO_BACKUP = false;
    bool SMTPSsl = false;
    bool POP3Ssl = false;

    bool operator==(const TExchConfigParams&) const = default;
};

}  // namespace exchange
