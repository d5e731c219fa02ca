// The connection files of the exchange services of this computer: a new random password for
// the exchange login on the database, and the login and that password, encrypted with the
// deployment's pass phrase, written with the settings into "Connection.ini" in the folder of
// each service of the exchange role (one file when both services share a folder).
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "exchange/uConnectionFileWriter.h"
#include "exchange/uExchConfigParams.h"
#include "platform/crypto/EnDeCrypt.h"
#include "platform/services/ServiceTypes.h"
#include "platform/system/AtomicFile.h"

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
    // Wipes the password it made.
    ~TConnectionFileGenerator();
    TConnectionFileGenerator(const TConnectionFileGenerator&) = delete;
    TConnectionFileGenerator& operator=(const TConnectionFileGenerator&) = delete;

    // Another encryption in place of the deployment's (tests).
    void SetEncrypt(TEncrypt encrypt) { FEncrypt = std::move(encrypt); }

    // The folders of both services; each service of the role must have one the console can
    // write into, or an error says which and nothing is changed.
    void FindFolders(int role);

    // Everything of the files before anything changes: the login's new password and each
    // file's whole new content, staged beside the file. A failure says which file and why;
    // nothing has changed then.
    void PrepareFiles(const TExchConfigParams& params);

    // The password change on the database, then the staged files put in place; gives the
    // files' full names as the information box lists them (each after a line break, the first
    // import file without one). A file that cannot be put in place then is told together with
    // the files that already hold the new password.
    QString CommitFiles();

    // Called between the password change and the files (tests).
    void SetBeforeFilesPlaced(std::function<void()> hook) { FBeforeFilesPlaced = std::move(hook); }

private:
    struct TStagedFile {
        TServiceConnectionFile file;
        platform::StagedFile staged;
    };

    QString Encrypted(const QString& text) const;

    app::TdmMain& FDataModule;
    TEncrypt FEncrypt;
    std::function<void()> FBeforeFilesPlaced;
    // The files of the role, import first; the two services' folders are one.
    QList<TServiceConnectionFile> FFiles;
    bool FSameFolder = false;
    // What PrepareFiles made ready: the login as given and as the server knows it, the
    // password, and the files in the order they are listed.
    QString FLogin;
    QString FServerLogin;
    QString FPassword;
    std::vector<TStagedFile> FStaged;
};

}  // namespace exchange
