/*
 * Answers registry opens from a parsed export file. Both opens go through find(), which loads the
 * file when a key is first asked for and keeps the parsed content for later calls. The key object
 * handed out holds its own copy of the values, so it does not depend on the registry object
 * staying alive.
 */
#include "platform/registry/ExportedRegistry.h"

#include "platform/ini/IniFile.h"

namespace platform {

namespace {

class ExportedKey : public RegistryKey {
public:
    explicit ExportedKey(RegFile::Values values) : values_(std::move(values)) {}

    std::optional<RegistryValue> value(std::string_view name) const override {
        // The map is keyed by folded names, so the name asked for must be folded the same way to
        // match.
        const auto it = values_.find(IniFile::foldCase(name));
        if (it == values_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

private:
    RegFile::Values values_;
};

}  // namespace

ExportedRegistry::ExportedRegistry(std::optional<std::filesystem::path> file)
    : file_(std::move(file)) {}

const RegFile::Values* ExportedRegistry::find(std::string_view path) {
    if (!file_) {
        return nullptr;
    }
    // When load() throws, content_ stays empty and the next open tries the file again.
    if (!content_) {
        content_ = RegFile::load(*file_);
    }
    const std::string hive = "HKEY_LOCAL_MACHINE\\";
    constexpr std::string_view software = "SOFTWARE\\";
    // "Software\KVR" is looked up first as "HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\KVR"; if that
    // key is missing, the path is tried as given.
    if (IniFile::foldCase(path.substr(0, software.size())) == IniFile::foldCase(software)) {
        if (const RegFile::Values* values = content_->key(
                hive + "SOFTWARE\\WOW6432Node\\" + std::string(path.substr(software.size())))) {
            return values;
        }
    }
    return content_->key(hive + std::string(path));
}

std::unique_ptr<RegistryKey> ExportedRegistry::openForReading(std::string_view path) {
    const RegFile::Values* values = find(path);
    return values ? std::make_unique<ExportedKey>(*values) : nullptr;
}

std::unique_ptr<RegistryKey> ExportedRegistry::openOrCreate(std::string_view path) {
    const RegFile::Values* values = find(path);
    return std::make_unique<ExportedKey>(values ? *values : RegFile::Values());
}

}  // namespace platform
