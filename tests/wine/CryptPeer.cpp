// The CryptoAPI side of the cross-check, run under Wine by crypto_cross_check on Linux. Each
// sub-command does one thing with the wrapper or with CryptoAPI itself and prints the result
// as hex lines; a failure prints what failed to stderr and exits 1.
//   crypt_peer encrypt                 pass-phrase cases from stdin, one answer a line
//   crypt_peer probe NAME              the container walk of CrossCheck.h
//   crypt_peer generate NAME BITS      a new pair of BITS in NAME; its PUBLICKEYBLOB
//   crypt_peer encrypt-to BLOB DATA    DATA under the imported public key: the blob as
//                                      CryptoAPI exports it again, then the cipher text
//   crypt_peer decrypt NAME CIPHER     CIPHER decrypted with NAME's private key
//   crypt_peer delete NAME             removes the container
// First: the code names the wrapper declares are macros once windows.h is in.
#include "CrossCheck.h"
#include "platform/crypto/EnDeCrypt.h"
// Windows headers after them.
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace kvrtest::cross;

int fail(const std::string& what) {
    std::fprintf(stderr, "crypt_peer: %s (error 0x%08lX)\n", what.c_str(), GetLastError());
    return 1;
}

void deleteContainer(const std::string& name) {
    HCRYPTPROV provider = 0;
    CryptAcquireContextA(&provider, name.c_str(), nullptr, PROV_RSA_FULL,
                         CRYPT_MACHINE_KEYSET | CRYPT_DELETEKEYSET);
}

int encryptCases() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto c = caseFromLine(line);
        if (!c) {
            return fail("not a case: " + line);
        }
        std::cout << encryptCase(*c, {}) << "\n";
    }
    return 0;
}

int generate(const std::string& name, const std::string& bits) {
    platform::CryptoSettings settings;
    settings.rsaKeyBits = std::atoi(bits.c_str());
    const auto crypt = platform::CreateEnDeCrypt(settings);
    const auto blob = crypt->GenerateKeyPair(name);
    if (blob.empty()) {
        return fail("GenerateKeyPair: " + crypt->LastError());
    }
    std::cout << platform::BytesToHex(blob) << "\n";
    return 0;
}

int encryptTo(const std::string& blobHex, const std::string& dataHex) {
    const auto blob = fromHex(blobHex);
    const auto data = fromHex(dataHex);
    if (!blob || !data) {
        return fail("bad hex");
    }
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        return fail("CryptAcquireContext");
    }
    int result = 1;
    HCRYPTKEY key = 0;
    DWORD size = 0;
    if (!CryptImportKey(provider, reinterpret_cast<const BYTE*>(blob->data()),
                        static_cast<DWORD>(blob->size()), 0, 0, &key)) {
        result = fail("CryptImportKey");
    } else if (!CryptExportKey(key, 0, PUBLICKEYBLOB, 0, nullptr, &size)) {
        result = fail("CryptExportKey (size)");
    } else {
        std::string exported(size, '\0');
        std::string buffer = *data;
        DWORD length = static_cast<DWORD>(buffer.size());
        DWORD cipherSize = length;
        if (!CryptExportKey(key, 0, PUBLICKEYBLOB, 0, reinterpret_cast<BYTE*>(exported.data()),
                            &size)) {
            result = fail("CryptExportKey");
        } else if (!CryptEncrypt(key, 0, TRUE, 0, nullptr, &cipherSize, 0)) {
            result = fail("CryptEncrypt (size)");
        } else {
            buffer.resize(std::max<std::size_t>(cipherSize, buffer.size()));
            if (!CryptEncrypt(key, 0, TRUE, 0, reinterpret_cast<BYTE*>(buffer.data()), &length,
                              static_cast<DWORD>(buffer.size()))) {
                result = fail("CryptEncrypt");
            } else {
                buffer.resize(length);
                exported.resize(size);
                std::cout << platform::BytesToHex(exported) << "\n"
                          << platform::BytesToHex(buffer) << "\n";
                result = 0;
            }
        }
        CryptDestroyKey(key);
    }
    CryptReleaseContext(provider, 0);
    return result;
}

int decrypt(const std::string& name, const std::string& cipherHex) {
    auto buffer = fromHex(cipherHex);
    if (!buffer) {
        return fail("bad hex");
    }
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, name.c_str(), nullptr, PROV_RSA_FULL,
                              CRYPT_MACHINE_KEYSET)) {
        return fail("CryptAcquireContext " + name);
    }
    int result = 1;
    HCRYPTKEY key = 0;
    if (!CryptGetUserKey(provider, AT_KEYEXCHANGE, &key)) {
        result = fail("CryptGetUserKey");
    } else {
        DWORD length = static_cast<DWORD>(buffer->size());
        if (!CryptDecrypt(key, 0, TRUE, 0, reinterpret_cast<BYTE*>(buffer->data()), &length)) {
            result = fail("CryptDecrypt");
        } else {
            buffer->resize(length);
            std::cout << platform::BytesToHex(*buffer) << "\n";
            result = 0;
        }
        CryptDestroyKey(key);
    }
    CryptReleaseContext(provider, 0);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "" : args[0];
    if (command == "encrypt" && args.size() == 1) {
        return encryptCases();
    }
    if (command == "probe" && args.size() == 2) {
        deleteContainer(args[1]);
        std::cout << probeContainer({}, args[1]);
        deleteContainer(args[1]);
        return 0;
    }
    if (command == "generate" && args.size() == 3) {
        return generate(args[1], args[2]);
    }
    if (command == "encrypt-to" && args.size() == 3) {
        return encryptTo(args[1], args[2]);
    }
    if (command == "decrypt" && args.size() == 3) {
        return decrypt(args[1], args[2]);
    }
    if (command == "delete" && args.size() == 2) {
        deleteContainer(args[1]);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: crypt_peer encrypt | probe NAME | generate NAME BITS | "
                 "encrypt-to BLOB DATA | decrypt NAME CIPHER | delete NAME\n");
    return 2;
}
