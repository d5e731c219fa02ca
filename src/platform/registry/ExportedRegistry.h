// The legacy registry as an exported ".reg" file gives it, read only.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/registry/LegacyRegistry.h"
#include "platform/registry/RegFile.h"

namespace platform {

// Keys are looked up below HKEY_LOCAL_MACHINE; for SOFTWARE first below its WOW6432Node, where
// a 32-bit program's keys stand on 64-bit Windows, as the Windows registry does it. The file is
// read at the first open; a missing or malformed file throws RegistryError from each open. Without
// a file no key exists. Opening with full access cannot create a key in the file: a missing key
// opens empty.
class ExportedRegistry : public LegacyRegistry {
public:
    explicit ExportedRegistry(std::optional<std::filesystem::path> file);

    std::unique_ptr<RegistryKey> openForReading(std::string_view path) override;
    std::unique_ptr<RegistryKey> openOrCreate(std::string_view path) override;
    std::string source() const override { return file_ ? file_->string() : std::string(); }

private:
    const RegFile::Values* find(std::string_view path);

    std::optional<std::filesystem::path> file_;
    std::optional<RegFile> content_;
};

}  // namespace platform
