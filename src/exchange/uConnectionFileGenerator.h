// The connection files of the exchange services of this computer: a new random password for
// the exchange login on the database, and the login and that password, encrypted with the
// deployment's pass phrase, written with the settings into "Connection.ini" in the folder of
// each service of the exchange role (one file when both services share a folder).
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "crypto/EnDeCrypt.h"
#include "exchange/uExchConfigParams.h"
#include "services/ServiceTypes.h"

namespace app {
class TdmMain;
}

namespace exchange {

class TDeploymentSettings;

// A service in one of these states reads its connection file only when started again.
bool ReadsConnectionUntilRestart(platform::services::TSvcStatus status);

class TConnectionFileGenerator {
public:
    // Encrypts the Windows-1251 bytes of a text into upper-case hexadecimal digits.
    using TEncrypt = std::function<platform::EncryptTextResult(const std::string& bytes)>;

    // Reads what the files need of the deployment settings (the pass phrase, the cipher
    // settings) and checks the scramble key of the settings about to be saved; a missing or
    // wrong one raises its error before anything is changed.
    TConnectionFileGenerator(app::TdmMain& dataModule, const TDeploymentSettings& deployment);

    // Another encryption in place of the deployment's (tests).
    void SetEncrypt(TEncrypt encrypt) { FEncrypt = std::move(encrypt); }

    // The folders of both services; each service of the role must have one the console can
    // write into, or an error says which and nothing is changed.
    void FindFolders(int role);

    // The login's new password on the database, then the files; gives the files' full names
    // as the information box lists them (each after a line break, the first import file
    // without one). Errors after the password change say that it is changed.
    QString WriteFiles(const TExchConfigParams& params);

private:
    QString Encrypted(const QString& text) const;

    app::TdmMain& FDataModule;
    TEncrypt FEncrypt;
    int FRole = 0;
    QString FImportFolder;
    QString FExportFolder;
};

}  // namespace exchange
