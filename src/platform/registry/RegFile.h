// The keys and values of an exported registry file (".reg"), as regedit writes it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryKey.h"

namespace platform {

// Both formats: "REGEDIT4" (ANSI, read as Windows-1251 unless the text is UTF-8) and "Windows
// Registry Editor Version 5.00" (UTF-16LE behind a byte-order mark, or UTF-8). Deletions
// ("[-key]", "name"=-) apply in file order, so what is kept is what the file leaves.
class RegFile {
public:
    enum class Format { Regedit4, Version5 };
    // Folded value name -> value.
    using Values = std::map<std::string, RegistryValue>;

    // Throws RegistryError naming the file, the line and what is wrong when the text is
    // malformed or ends early.
    static RegFile parse(std::string_view bytes, const std::string& fileName);
    // parse() of the file's bytes; a file that cannot be read throws RegistryError too.
    static RegFile load(const std::filesystem::path& path);

    Format format() const { return format_; }
    // A key by its full name ("HKEY_LOCAL_MACHINE\\SOFTWARE\\KVR"), without regard to case;
    // null when the file leaves no such key.
    const Values* key(std::string_view fullName) const;
    // The full names of the keys the file leaves, in file order.
    std::vector<std::string> keyNames() const;

private:
    struct Key {
        std::string name;
        Values values;
    };
    Format format_ = Format::Version5;
    std::vector<Key> keys_;
};

}  // namespace platform
