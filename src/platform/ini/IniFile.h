// INI files read and written the way the Windows private-profile functions do it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/encoding/TextCodec.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileStamp.h"

namespace platform {

// Sections and keys compare without regard to case, file order and foreign lines (comments,
// blank lines, anything that is no entry) are kept, and every write reaches the disk at once
// (unless writes are held) through a temporary file renamed over the old one. Reads see changes
// other handles made to the same file: each rename puts a file of a new identity in place. Texts
// are UTF-8; the file keeps the encoding it was found in.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // A missing key gives the default. The value is the rest of its line with surrounding
    // blanks removed and one pair of enclosing double quotes dropped.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // A missing or unreadable number gives the default ("0x1F" reads as hex).
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    std::optional<std::string> readValue(std::string_view section, std::string_view key) const;

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    // Keys of the section in file order.
    std::vector<std::string> readSection(std::string_view section) const;
    std::vector<std::string> readSections() const;

    // Each write returns false when the file cannot be written; the file is then unchanged,
    // and lastWriteError() tells why (the system's reason: no space, permission denied...).
    // A section or key that could not be read back (empty, line breaks, '=' in a key,
    // ']' in a section) is refused the same way, as an invalid argument.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeInteger(std::string_view section, std::string_view key, int value);
    bool writeBool(std::string_view section, std::string_view key, bool value);
    bool eraseSection(std::string_view section);
    bool deleteKey(std::string_view section, std::string_view key);

    // Why the last write that returned false failed; empty after a write that succeeded.
    const std::error_code& lastWriteError() const { return writeError_; }

    // Who may read the file when a write creates it (Shared by default); an existing file
    // keeps its mode and owner.
    void setAccess(FileAccess access) { access_ = access; }
    // From now on writes change only the content in memory, never the disk, and reads no
    // longer follow the file on disk: the caller writes contentBytes() itself, e.g. staged
    // together with other files.
    void holdWrites();
    // The bytes the file would get now, encoded the way a write encodes them.
    std::string contentBytes() const;

    TextEncoding encoding() const;

    // How a value is written so that readString gives it back (quoted when it starts or ends
    // with a blank or a double quote; line breaks become blanks).
    static std::string encodeValue(std::string_view value);
    // Windows-style case folding of ASCII and Cyrillic letters, for comparing names.
    static std::string foldCase(std::string_view utf8);

private:
    enum class LineKind { Section, Entry, Other };
    struct Line {
        LineKind kind = LineKind::Other;
        std::string text;    // the line as it stands in the file (UTF-8)
        std::string folded;  // folded section name or key
        size_t valueStart = 0;
    };
    struct Content {
        std::vector<Line> lines;
        TextEncoding encoding = TextEncoding::Cp1251;
        bool crlf = true;
    };

    const Content& current() const;

    static Content parse(std::string_view bytes);
    // The file's bytes; used tells the encoding they ended up in.
    static std::string encode(const Content& content, TextEncoding& used);
    static Line makeLine(std::string text);
    bool store(Content content);
    // Results of a write that stores nothing: a refused name, or nothing to change.
    bool refuse();
    bool unchanged();

    // Index range [first, last) of the lines of the first section with that folded name;
    // first is the header line. Empty optional when there is none.
    static std::optional<std::pair<size_t, size_t>> findSection(const Content& c,
                                                                const std::string& folded);
    static std::optional<size_t> findKey(const Content& c, std::pair<size_t, size_t> range,
                                         const std::string& folded);

    std::filesystem::path path_;
    mutable Content content_;
    mutable FileStamp stamp_;
    mutable bool loaded_ = false;
    bool held_ = false;
    FileAccess access_ = FileAccess::Shared;
    std::error_code writeError_;
};

}  // namespace platform
