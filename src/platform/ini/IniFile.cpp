#include "platform/ini/IniFile.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/system/AtomicFile.h"

namespace platform {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::optional<int> parseInteger(std::string_view s) {
    s = trim(s);
    int base = 10;
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.size() > 1 && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    if (negative) {
        value = -value;
    }
    // Hex texts wrap into the 32-bit range the way the Windows readers do ("0xFFFFFFFF" is -1).
    if (base == 16 && value >= 0 && value <= 0xFFFFFFFFLL) {
        return static_cast<int>(static_cast<uint32_t>(value));
    }
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::string IniFile::foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 'A' && b <= 'Z') {
            out.push_back(static_cast<char>(b + 32));
            continue;
        }
        // Cyrillic capitals U+0400..U+042F are the two-byte sequences D0 80..D0 AF.
        if (b == 0xD0 && i + 1 < utf8.size()) {
            const auto n = static_cast<unsigned char>(utf8[i + 1]);
            if (n >= 0x90 && n <= 0x9F) {  // А..П -> а..п (D0 B0..D0 BF)
                out.push_back(static_cast<char>(0xD0));
                out.push_back(static_cast<char>(n + 0x20));
                ++i;
                continue;
            }
            if (n >= 0xA0 && n <= 0xAF) {  // Р..Я -> р..я (D1 80..D1 8F)
                out.push_back(static_cast<char>(0xD1));
                out.push_back(static_cast<char>(n - 0x20));
                ++i;
                continue;
            }
            if (n >= 0x80 && n <= 0x8F) {  // Ѐ..Џ -> ѐ..џ (D1 90..D1 9F)
                out.push_back(static_cast<char>(0xD1));
                out.push_back(static_cast<char>(n + 0x10));
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<char>(b));
    }
    return out;
}

std::string IniFile::encodeValue(std::string_view value) {
    std::string flat;
    flat.reserve(value.size() + 2);
    bool inBreak = false;
    for (const char c : value) {
        if (c == '\r' || c == '\n') {
            if (!inBreak) {
                flat.push_back(' ');
            }
            inBreak = true;
            continue;
        }
        inBreak = false;
        flat.push_back(c);
    }
    const bool needsQuotes =
        !flat.empty() && (isBlank(flat.front()) || isBlank(flat.back()) ||
                          (flat.size() >= 2 && flat.front() == '"' && flat.back() == '"'));
    return needsQuotes ? '"' + flat + '"' : flat;
}

IniFile::Line IniFile::makeLine(std::string text) {
    Line line;
    const std::string_view body = trim(text);
    if (!body.empty() && body.front() == '[') {
        auto name = body.substr(1);
        const auto close = name.find(']');
        if (close != std::string_view::npos) {
            name = name.substr(0, close);
        }
        line.kind = LineKind::Section;
        line.folded = foldCase(trim(name));
    } else if (!body.empty() && body.front() != ';' && body.front() != '#') {
        const auto eq = text.find('=');
        if (eq != std::string::npos) {
            line.kind = LineKind::Entry;
            line.folded = foldCase(trim(std::string_view(text).substr(0, eq)));
            line.valueStart = eq + 1;
        }
    }
    line.text = std::move(text);
    return line;
}

IniFile::Content IniFile::parse(std::string_view bytes) {
    Content c;
    DecodedText decoded = decodeText(bytes);
    c.encoding = decoded.encoding;
    const std::string& text = decoded.utf8;
    c.crlf = text.find('\n') == std::string::npos || text.find("\r\n") != std::string::npos;
    // CR LF, LF and a lone CR each end a line, so no name or value holds a line break
    // (which a write could not give back).
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        c.lines.push_back(makeLine(text.substr(pos, end - pos)));
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return c;
}

const IniFile::Content& IniFile::current() const {
    if (loaded_ && held_) {
        return content_;
    }
    const FileStamp onDisk = fileStamp(path_);
    if (loaded_ && onDisk == stamp_) {
        return content_;
    }
    Content fresh;
    if (onDisk.exists) {
        std::ifstream in(path_, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        fresh = parse(bytes);
    }
    content_ = std::move(fresh);
    stamp_ = onDisk;
    loaded_ = true;
    return content_;
}

std::optional<std::pair<size_t, size_t>> IniFile::findSection(const Content& c,
                                                              const std::string& folded) {
    for (size_t i = 0; i < c.lines.size(); ++i) {
        if (c.lines[i].kind == LineKind::Section && c.lines[i].folded == folded) {
            size_t end = i + 1;
            while (end < c.lines.size() && c.lines[end].kind != LineKind::Section) {
                ++end;
            }
            return std::make_pair(i, end);
        }
    }
    return std::nullopt;
}

std::optional<size_t> IniFile::findKey(const Content& c, std::pair<size_t, size_t> range,
                                       const std::string& folded) {
    for (size_t i = range.first + 1; i < range.second; ++i) {
        if (c.lines[i].kind == LineKind::Entry && c.lines[i].folded == folded) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniFile::readValue(std::string_view section,
                                              std::string_view key) const {
    const Content& c = current();
    const auto range = findSection(c, foldCase(trim(section)));
    if (!range) {
        return std::nullopt;
    }
    const auto index = findKey(c, *range, foldCase(trim(key)));
    if (!index) {
        return std::nullopt;
    }
    const Line& line = c.lines[*index];
    std::string_view value = trim(std::string_view(line.text).substr(line.valueStart));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    auto value = readValue(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const auto value = readValue(section, key);
    if (!value) {
        return defaultValue;
    }
    return parseInteger(*value).value_or(defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(std::string_view section) const {
    return findSection(current(), foldCase(trim(section))).has_value();
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return readValue(section, key).has_value();
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
    const Content& c = current();
    std::vector<std::string> keys;
    const auto range = findSection(c, foldCase(trim(section)));
    if (!range) {
        return keys;
    }
    for (size_t i = range->first + 1; i < range->second; ++i) {
        const Line& line = c.lines[i];
        if (line.kind == LineKind::Entry) {
            keys.emplace_back(trim(std::string_view(line.text).substr(0, line.valueStart - 1)));
        }
    }
    return keys;
}

std::vector<std::string> IniFile::readSections() const {
    std::vector<std::string> names;
    for (const Line& line : current().lines) {
        if (line.kind != LineKind::Section) {
            continue;
        }
        auto name = trim(line.text).substr(1);
        name = name.substr(0, name.find(']'));
        names.emplace_back(trim(name));
    }
    return names;
}

TextEncoding IniFile::encoding() const {
    return current().encoding;
}

std::string IniFile::encode(const Content& content, TextEncoding& used) {
    std::string text;
    const char* eol = content.crlf ? "\r\n" : "\n";
    for (const Line& line : content.lines) {
        text += line.text;
        text += eol;
    }
    used = content.encoding;
    return encodeText(text, content.encoding, &used);
}

std::string IniFile::contentBytes() const {
    TextEncoding used{};
    return encode(current(), used);
}

void IniFile::holdWrites() {
    current();
    held_ = true;
}

bool IniFile::store(Content content) {
    TextEncoding used{};
    const std::string bytes = encode(content, used);
    if (held_) {
        writeError_.clear();
    } else if (!writeFileAtomically(path_, bytes, writeError_, access_)) {
        return false;
    } else {
        stamp_ = fileStamp(path_);
    }
    content.encoding = used;
    content_ = std::move(content);
    loaded_ = true;
    return true;
}

bool IniFile::refuse() {
    writeError_ = std::make_error_code(std::errc::invalid_argument);
    return false;
}

bool IniFile::unchanged() {
    writeError_.clear();
    return true;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view sectionName = trim(section);
    const std::string_view keyName = trim(key);
    if (sectionName.empty() || keyName.empty() || hasLineBreak(section) || hasLineBreak(key) ||
        sectionName.find(']') != std::string_view::npos ||
        keyName.find('=') != std::string_view::npos || keyName.front() == '[' ||
        keyName.front() == ';' || keyName.front() == '#') {
        return refuse();
    }
    Content c = current();
    const std::string newText = std::string(keyName) + '=' + encodeValue(value);
    const auto range = findSection(c, foldCase(sectionName));
    if (!range) {
        if (!c.lines.empty() && !trim(c.lines.back().text).empty()) {
            c.lines.push_back(makeLine(""));
        }
        c.lines.push_back(makeLine('[' + std::string(sectionName) + ']'));
        c.lines.push_back(makeLine(newText));
        return store(std::move(c));
    }
    if (const auto index = findKey(c, *range, foldCase(keyName))) {
        Line& line = c.lines[*index];
        // Keep the key as the file spells it.
        const std::string replaced = line.text.substr(0, line.valueStart) + encodeValue(value);
        if (replaced == line.text) {
            return unchanged();
        }
        line = makeLine(replaced);
        return store(std::move(c));
    }
    // New key: after the last entry of the section, before its trailing blank lines.
    size_t insertAt = range->first + 1;
    for (size_t i = range->first + 1; i < range->second; ++i) {
        if (!trim(c.lines[i].text).empty()) {
            insertAt = i + 1;
        }
    }
    c.lines.insert(c.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), makeLine(newText));
    return store(std::move(c));
}

bool IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

bool IniFile::eraseSection(std::string_view section) {
    Content c = current();
    const std::string folded = foldCase(trim(section));
    bool erased = false;
    while (const auto range = findSection(c, folded)) {
        c.lines.erase(c.lines.begin() + static_cast<std::ptrdiff_t>(range->first),
                      c.lines.begin() + static_cast<std::ptrdiff_t>(range->second));
        erased = true;
    }
    return erased ? store(std::move(c)) : unchanged();
}

bool IniFile::deleteKey(std::string_view section, std::string_view key) {
    Content c = current();
    const auto range = findSection(c, foldCase(trim(section)));
    if (!range) {
        return unchanged();
    }
    const std::string folded = foldCase(trim(key));
    bool erased = false;
    for (size_t i = range->second; i-- > range->first + 1;) {
        if (c.lines[i].kind == LineKind::Entry && c.lines[i].folded == folded) {
            c.lines.erase(c.lines.begin() + static_cast<std::ptrdiff_t>(i));
            erased = true;
        }
    }
    return erased ? store(std::move(c)) : unchanged();
}

}  // namespace platform
