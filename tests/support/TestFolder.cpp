#include "support/TestFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kvrtest {

TestFolder::TestFolder() {
    if (!dir_.isValid()) {
        throw std::runtime_error("cannot create a temporary folder");
    }
}

std::filesystem::path TestFolder::path() const {
    return std::filesystem::path(dir_.path().toStdU16String());
}

std::filesystem::path TestFolder::write(const std::string& name, const std::string& bytes) const {
    const auto p = file(name);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return p;
}

std::string TestFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TestFolder::copyFromBin(const std::string& name) const {
    std::filesystem::copy_file(binDir() / name, file(name),
                               std::filesystem::copy_options::overwrite_existing);
}

static std::filesystem::path fromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) {
        throw std::runtime_error(std::string(name) + " is not set; run the tests through ctest");
    }
    return value;
}

std::filesystem::path binDir() {
    return fromEnv("KVR_BIN_DIR");
}
std::filesystem::path sourceDir() {
    return fromEnv("KVR_SOURCE_DIR");
}

}  // namespace kvrtest
