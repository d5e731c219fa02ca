// INI files: every entry read from any file is written back unchanged in value, a value of
// our own written into the file reads back, and the entries of the file survive both writes.
#include <algorithm>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "platform/encoding/TextCodec.h"
#include "platform/ini/IniFile.h"

namespace {

using Entries =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Every section with its keys and the values readString gives, through a fresh handle.
Entries entriesOf(const std::filesystem::path& path) {
    const platform::IniFile file(path);
    Entries entries;
    for (const std::string& section : file.readSections()) {
        auto& keys =
            entries.emplace_back(section, std::vector<std::pair<std::string, std::string>>())
                .second;
        for (const std::string& key : file.readSection(section)) {
            keys.emplace_back(key, file.readString(section, key, "\x01missing"));
        }
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = fuzz::scratchFolder() / "fuzz.ini";
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    const Entries before = entriesOf(path);

    platform::IniFile file(path);
    for (const auto& [section, keys] : before) {
        for (const auto& [key, value] : keys) {
            const bool written = file.writeString(section, key, value);
            fuzz::check(written == (!section.empty() && !key.empty()),
                        "writing back an entry read from the file failed");
        }
    }
    fuzz::check(entriesOf(path) == before, "writing back the entries changed what the file reads");

    if (file.sectionExists("fuzz added")) {
        return 0;
    }
    // The input's text as a value of a new entry: it reads back, and nothing else changed.
    std::string value = platform::decodeText(fuzz::bytesOf(data, size)).utf8;
    std::size_t cut = std::min<std::size_t>(value.size(), 300);
    while (cut < value.size() && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a character
    }
    value.resize(cut);
    fuzz::check(file.writeString("fuzz added", "value", value), "a new entry could not be written");
    fuzz::check(platform::IniFile(path).readString("fuzz added", "value", "") ==
                    fuzz::withoutLineBreaks(value),
                "a written value did not read back");
    fuzz::check(file.eraseSection("fuzz added"), "the new entry could not be removed");
    fuzz::check(entriesOf(path) == before, "adding and removing an entry changed the others");
    return 0;
}
