// The exchange settings of the suites: a record with every field set, and failures that name
// the fields which differ.
#pragma once

#include <limits>
#include <ostream>

#include "exchange/uExchConfigParams.h"

namespace exchangetest {

// Every value differs from its default, texts hold Cyrillic and the characters the
// profile and the server treat specially.
inline exchange::TExchConfigParams everyFieldSet() {
    exchange::TExchConfigParams p;
    p.CIntervalOCInSrvc = 17;
    p.SMTPUseAuthentication = 1;
    p.SMTPPort = 2525;
    p.POP3Port = 995;
    p.TimeOutInterval = -5;
    p.TimeOutCount = std::numeric_limits<std::int32_t>::max();
    p.TypeChange = 1;
    p.FolderOCInSrvc = QString::fromUtf8("/var/log/вход");
    p.FolderOut = "/var/log/out";
    p.SMTPServer = "smtp.example.org";
    p.SMTPLogin = QString::fromUtf8("логин");
    p.SMTPPass = QString::fromUtf8("Пароль 'x'; \\ \"q\"");
    p.SMTPSender = "sender@example.org";
    p.SMTPGet = "get@example.org";
    p.POP3Get = "pop@example.org";
    p.POP3Server = "pop.example.org";
    p.POP3Login = "pop-user";
    p.POP3Pass = QString::fromUtf8("ёЁ№") + QChar(0x98);
    p.FolderSharingOCIn = "ShareIn";
    p.CFolderOCImport = "Imp";
    p.FolderExport = "Exp";
    p.FolderSharing = "SharedOut";
    p.Pop3EnableOCIn = 1;
    p.OCExtendedLogs = true;
    p.HTTPOCServerPort = 9090;
    p.SOURCE_DATA = 2;
    p.CLIENT_TYPE_EXPORT = 1;
    p.TYPE_PRICE_SCHEMES = "010010000";
    p.EXPORT_PERIOD = 6;
    p.Schedule.IsAutoStart = true;
    p.Schedule.ScheduleType = 1;
    p.Schedule.TimeList = "08:00;12:30;";
    p.Schedule.Interval = std::numeric_limits<std::int32_t>::min();
    p.Schedule.RepeatEveryTimeHMS = 255;
    p.EXPORT_NEW_CLIENT = false;
    p.EnableImportEncrypt = true;
    p.EnableExportEncrypt = true;
    p.ExportZBT = 1;
    p.SAVE_TO_BACKUP = true;
    p.SMTPSsl = true;
    p.POP3Ssl = true;
    return p;
}

}  // namespace exchangetest

namespace exchange {

// Failures name the fields that differ.
inline void PrintTo(const TExchConfigParams& p, std::ostream* os) {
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
