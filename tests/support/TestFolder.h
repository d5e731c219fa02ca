// A fresh folder for one test case, removed afterwards.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

namespace kvrtest {

class TestFolder {
public:
    TestFolder();
    std::filesystem::path path() const;
    QString qpath() const { return dir_.path(); }
    std::filesystem::path file(const std::string& name) const { return path() / name; }

    // Writes raw bytes to a file of the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

    // Copies a file of the build's program folder (the language files, say) into this one.
    void copyFromBin(const std::string& name) const;

private:
    QTemporaryDir dir_;
};

std::filesystem::path binDir();
std::filesystem::path sourceDir();

}  // namespace kvrtest
