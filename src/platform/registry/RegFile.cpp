/*
 * Turns the bytes of a registry export into keys and values in memory. load() reads the file;
 * parse() brings the text to UTF-8, checks the header and walks the lines once, applying value
 * lines to the key named last. The helpers decode the text after the "=" and report errors through
 * the Parser they are given, which throws with the line number set last, so that number must be
 * set before a helper is called. Keys stay in file order with their spelling, while comparisons
 * use folded names.
 */
#include "platform/registry/RegFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/encoding/Cp1251.h"
#include "platform/encoding/TextCodec.h"
#include "platform/ini/IniFile.h"

namespace platform {

namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

// The place in the file that error messages name. It is handed to the helpers so that they can
// fail without knowing about lines.
class Parser {
public:
    Parser(const std::string& fileName, std::size_t line) : fileName_(fileName), line_(line) {}

    // Being noreturn, it lets parseData() end in a call to it without returning a value.
    [[noreturn]] void fail(const std::string& what) const {
        std::string where = "The registry export \"" + fileName_ + "\" cannot be read";
        if (line_ > 0) {
            where += ", line " + std::to_string(line_);
        }
        throw RegistryError(
            RegistryError::Kind::FileMalformed,
            where + ": " + what + ". Export the key again with regedit /e, or correct the file.")
            .withFile(fileName_, line_)
            .withDetail(what);
    }
    void setLine(std::size_t line) { line_ = line; }

private:
    // A reference, so the string given to the constructor must outlive the Parser.
    const std::string& fileName_;
    std::size_t line_;
};

// Writes one code point as one to four bytes. U+0416 takes the second branch: 0xC0 | 0x10 gives
// D0, and 0x80 | 0x16 gives 96.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Empty optional when the bytes are no UTF-16LE: an odd count or a lone surrogate.
std::optional<std::string> utf16leToUtf8(std::string_view bytes) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t unit = static_cast<unsigned char>(bytes[i]) |
                        (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8);
        // A low surrogate is valid just behind a high one, and that case is consumed below, so
        // meeting it here means it stands alone.
        if (unit >= 0xDC00 && unit < 0xE000) {
            return std::nullopt;
        }
        if (unit >= 0xD800 && unit < 0xDC00) {
            // The pair needs the bytes up to i + 3; a high surrogate in the last unit has no
            // partner.
            if (i + 3 >= bytes.size()) {
                return std::nullopt;
            }
            const char32_t low =
                static_cast<unsigned char>(bytes[i + 2]) |
                (static_cast<char32_t>(static_cast<unsigned char>(bytes[i + 3])) << 8);
            if (low < 0xDC00 || low >= 0xE000) {
                return std::nullopt;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            // Passes over the low surrogate; the loop itself adds the other two bytes.
            i += 2;
        }
        appendUtf8(out, unit);
    }
    return out;
}

// The result is a view into the same text, so nothing is copied and the text must stay alive.
std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The lines are views into text, which must outlive them. Empty lines are kept, so that index plus
// one is the line number. A line break at the very end adds no further line: "a\r\nb\n" gives "a"
// and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Gives -1 for a character that is no hex digit; callers test for that before they calculate with
// the result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A quoted text at the start of s, escapes resolved; s is left after the closing quote.
std::string quoted(std::string_view& s, const Parser& p) {
    std::string out;
    // The callers have already seen the opening quote at position 0.
    std::size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last character leaves i at the end of s, which is reported below as a
        // missing closing quote.
        if (++i == s.size()) {
            break;
        }
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            default:
                p.fail(std::string("unknown escape \\") + s[i] + " in a quoted text");
        }
    }
    if (i >= s.size()) {
        p.fail("a quoted text has no closing quote");
    }
    // From "Port"=dword:1 this returns Port and leaves =dword:1 for the caller.
    s.remove_prefix(i + 1);
    return out;
}

std::string hexBytes(std::string_view list, const Parser& p) {
    std::string bytes;
    list = trimmed(list);
    // An empty list is valid: "hex:" alone is a value of no bytes.
    if (list.empty()) {
        return bytes;
    }
    while (true) {
        const std::string_view item = trimmed(list.substr(0, list.find(',')));
        // The size test comes first, so item[0] and item[1] exist when they are read. A comma at
        // the end of the list leaves an empty item, which fails here: "01," is refused.
        if (item.size() != 2 || hexDigit(item[0]) < 0 || hexDigit(item[1]) < 0) {
            p.fail("\"" + std::string(item) + "\" is no byte of two hex digits");
        }
        bytes += static_cast<char>(hexDigit(item[0]) * 16 + hexDigit(item[1]));
        const std::size_t comma = list.find(',');
        if (comma == std::string_view::npos) {
            return bytes;
        }
        list.remove_prefix(comma + 1);
    }
}

// The text of a string value that was exported as hex bytes. The file format decides the encoding:
// UTF-16LE for version 5, one byte per character for REGEDIT4.
std::string stringOfBytes(std::string bytes, RegFile::Format format, const Parser& p) {
    std::string text;
    if (format == RegFile::Format::Version5) {
        std::optional<std::string> utf8 = utf16leToUtf8(bytes);
        if (!utf8) {
            p.fail("the bytes of a string value are no UTF-16 text");
        }
        text = std::move(*utf8);
    } else {
        text = cp1251ToUtf8(bytes);  // regedit wrote them in the ANSI code page
    }
    // The exported bytes normally include the terminating NUL, which RegistryValue::text does not
    // carry.
    if (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

// The type is the number Windows itself uses: 1 REG_SZ, 2 REG_EXPAND_SZ, 3 REG_BINARY, 4
// REG_DWORD. Other numbers keep their bytes and come out as Other.
RegistryValue typedHex(unsigned type, std::string bytes, RegFile::Format format, const Parser& p) {
    RegistryValue value;
    switch (type) {
        case 1:
        case 2:
            value.type = type == 1 ? RegistryType::String : RegistryType::ExpandString;
            value.text = stringOfBytes(std::move(bytes), format, p);
            return value;
        case 3:
            value.type = RegistryType::Binary;
            break;
        case 4:
            // A number whose length is not four bytes is kept as Other instead of being refused,
            // as WindowsKey does it.
            if (bytes.size() == 4) {
                value.type = RegistryType::Number;
                // The lowest byte is stored first, so the loop starts with the highest: 10 27 00
                // 00 gives 0x2710, which is 10000.
                for (int i = 3; i >= 0; --i) {
                    value.number = (value.number << 8) | static_cast<unsigned char>(bytes[i]);
                }
                return value;
            }
            break;
        default:
            break;
    }
    if (value.type != RegistryType::Binary) {
        value.type = RegistryType::Other;
    }
    value.bytes = std::move(bytes);
    return value;
}

// The data after "name=": empty optional for a deletion ("-").
std::optional<RegistryValue> parseData(std::string_view data, RegFile::Format format,
                                       const Parser& p) {
    RegistryValue value;
    if (data == "-") {
        return std::nullopt;
    }
    if (data.starts_with('"')) {
        value.type = RegistryType::String;
        value.text = quoted(data, p);
        // quoted() has moved data behind the closing quote, so what is left here is foreign text.
        if (!trimmed(data).empty()) {
            p.fail("text follows a quoted value");
        }
        return value;
    }
    if (data.starts_with("dword:")) {
        const std::string_view digits = trimmed(data.substr(6));
        // Eight hex digits are the most that fit into 32 bits, so the sum below cannot overflow.
        // "dword:0000000a" gives 10.
        if (digits.empty() || digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
            p.fail("a dword value needs one to eight hex digits");
        }
        value.type = RegistryType::Number;
        for (const char c : digits) {
            value.number = value.number * 16 + static_cast<std::uint32_t>(hexDigit(c));
        }
        return value;
    }
    if (data.starts_with("hex:")) {
        value.type = RegistryType::Binary;
        value.bytes = hexBytes(data.substr(4), p);
        return value;
    }
    if (data.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        // For "hex(2):" the closing mark is found at 5 and the digits are the one character at 4.
        // Without a mark the digits stay empty and the test below fails, so close is a real
        // position when it is used further down.
        const std::string_view digits =
            close == std::string_view::npos ? std::string_view() : data.substr(4, close - 4);
        if (digits.empty() || digits.size() > 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
            p.fail("a typed hex value needs its type in hex, as hex(2):");
        }
        unsigned type = 0;
        for (const char c : digits) {
            type = type * 16 + static_cast<unsigned>(hexDigit(c));
        }
        return typedHex(type, hexBytes(data.substr(close + 2), p), format, p);
    }
    p.fail("the value is neither a quoted text, dword:, hex: nor hex(type):");
}

}  // namespace

RegFile RegFile::parse(std::string_view bytes, const std::string& fileName) {
    Parser p(fileName, 0);
    std::string text;
    // The byte-order mark is cut off before decoding; left in, it would stand in front of the
    // header and the comparison would fail.
    if (bytes.starts_with("\xFF\xFE")) {
        std::optional<std::string> utf8 = utf16leToUtf8(bytes.substr(2));
        if (!utf8) {
            p.fail("the file is cut off or damaged inside a UTF-16 character");
        }
        text = std::move(*utf8);
    } else {
        text = decodeText(bytes).utf8;
    }

    RegFile file;
    // The views point into text, which must not change from here on.
    const std::vector<std::string_view> lines = splitLines(text);
    std::size_t n = 0;
    while (n < lines.size() && trimmed(lines[n]).empty()) {
        ++n;
    }
    p.setLine(n + 1);
    if (n == lines.size()) {
        p.fail("the file is empty");
    }
    const std::string_view header = trimmed(lines[n]);
    // format_ starts as Version5, so that header needs no assignment.
    if (header == kHeader4) {
        file.format_ = Format::Regedit4;
    } else if (header != kHeader5) {
        p.fail(
            "the first line is neither \"REGEDIT4\" nor \"Windows Registry Editor Version "
            "5.00\"");
    }

    std::map<std::string, std::size_t> index;  // folded key name -> keys_ position
    // Points into file.keys_, whose elements move when a key is added or erased. It is therefore
    // cleared at each key line and set again after the key is in place.
    Key* current = nullptr;
    bool inKey = false;  // also inside a deleted key, whose values are passed over
    const auto forget = [&](const std::string& folded) {
        // The added backslash limits the match to subkeys: deleting "A\B" takes "A\B\C" along but
        // leaves "A\BC".
        const std::string below = folded + "\\";
        std::erase_if(file.keys_, [&](const Key& k) {
            const std::string f = IniFile::foldCase(k.name);
            return f == folded || f.starts_with(below);
        });
        // Erasing shifts the later keys, so the stored positions are built anew.
        index.clear();
        for (std::size_t i = 0; i < file.keys_.size(); ++i) {
            index[IniFile::foldCase(file.keys_[i].name)] = i;
        }
    };

    for (++n; n < lines.size(); ++n) {
        p.setLine(n + 1);
        std::string_view line = trimmed(lines[n]);
        if (line.empty() || line.starts_with(';')) {
            continue;
        }
        if (line.starts_with('[')) {
            if (!line.ends_with(']')) {
                p.fail("a key name has no closing ]");
            }
            std::string_view name = line.substr(1, line.size() - 2);
            const bool deletion = name.starts_with('-');
            if (deletion) {
                name.remove_prefix(1);
            }
            if (trimmed(name).empty()) {
                p.fail("a key has no name");
            }
            const std::string folded = IniFile::foldCase(name);
            inKey = true;
            // Stays null after a deletion, which makes the value lines that follow be parsed but
            // not stored; a malformed one among them still fails.
            current = nullptr;
            if (deletion) {
                forget(folded);
                continue;
            }
            // For a key named before, emplace() changes nothing and gives the old position, so
            // both sections fill one key under its first spelling.
            auto [it, added] = index.emplace(folded, file.keys_.size());
            if (added) {
                file.keys_.push_back(Key{std::string(name), {}});
            }
            current = &file.keys_[it->second];
            continue;
        }
        if (!line.starts_with('"') && !line.starts_with('@')) {
            p.fail("the line is no key, value or comment");
        }
        if (!inKey) {
            p.fail("a value stands before the first key");
        }
        // Stays empty for "@", the key's default value.
        std::string name;
        if (line.starts_with('@')) {
            line.remove_prefix(1);
        } else {
            name = quoted(line, p);
        }
        line = trimmed(line);
        if (!line.starts_with('=')) {
            p.fail("a value name is not followed by =");
        }
        std::string data(trimmed(line.substr(1)));
        // Hex lists go on over lines that end in a backslash.
        const std::size_t first = n;
        // "hex:01,\" followed by "  02" becomes "hex:01,02". Afterwards n stands on the last line
        // used, so the outer loop goes on with the line behind the value.
        while (data.starts_with("hex") && data.ends_with('\\')) {
            data.pop_back();
            if (++n == lines.size()) {
                // The error names the line where the value begins, not the end of the file.
                p.setLine(first + 1);
                p.fail("the file ends inside this value");
            }
            data += trimmed(lines[n]);
        }
        p.setLine(first + 1);
        std::optional<RegistryValue> value = parseData(data, file.format_, p);
        if (current == nullptr) {
            continue;
        }
        if (value) {
            // A name given twice in a key keeps the later value.
            current->values[IniFile::foldCase(name)] = std::move(*value);
        } else {
            // Erasing a name the key does not have changes nothing, and a key left without values
            // still exists.
            current->values.erase(IniFile::foldCase(name));
        }
    }
    return file;
}

RegFile RegFile::load(const std::filesystem::path& path) {
    // Binary mode keeps line-end translation away from the bytes, which may be UTF-16.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw RegistryError(RegistryError::Kind::FileMissing,
                            "The registry export \"" + path.string() +
                                "\" cannot be opened. Check that the file exists and can be "
                                "read, or correct LegacyExport in KvrExchange.ini.")
            .withFile(path.string());
    }
    // The braces are needed: with parentheses this line would declare a function.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw RegistryError(RegistryError::Kind::FileUnreadable,
                            "The registry export \"" + path.string() +
                                "\" cannot be read. Check the file and try again.")
            .withFile(path.string());
    }
    return parse(bytes, path.string());
}

// The pointer leads into this object, so it is valid as long as the RegFile lives and is not
// changed. Null means that no key has the name, while a key without values gives an empty map.
const RegFile::Values* RegFile::key(std::string_view fullName) const {
    const std::string folded = IniFile::foldCase(fullName);
    for (const Key& k : keys_) {
        if (IniFile::foldCase(k.name) == folded) {
            return &k.values;
        }
    }
    return nullptr;
}

std::vector<std::string> RegFile::keyNames() const {
    std::vector<std::string> names;
    for (const Key& k : keys_) {
        names.push_back(k.name);
    }
    return names;
}

}  // namespace platform
