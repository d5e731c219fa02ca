#include "platform/encoding/Cp1251.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace platform {
namespace {

constexpr std::array<char32_t, 128> kHighHalf = {
#include "platform/encoding/Cp1251Table.inc"
};

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at bytes[pos]; advances pos. Returns nullopt on a malformed one.
std::optional<char32_t> decodeUtf8(std::string_view bytes, size_t& pos) {
    const auto lead = static_cast<uint8_t>(bytes[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + extra >= bytes.size()) {
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<uint8_t>(bytes[pos + i]);
        if ((b & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += extra + 1;
    return cp;
}

const std::unordered_map<char32_t, uint8_t>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, uint8_t> map;
        for (size_t i = 0; i < kHighHalf.size(); ++i) {
            map.emplace(kHighHalf[i], static_cast<uint8_t>(0x80 + i));
        }
        return map;
    }();
    return table;
}

}  // namespace

std::string cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            appendUtf8(out, kHighHalf[b - 0x80]);
        }
    }
    return out;
}

std::optional<std::string> utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto& table = reverseTable();
    size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = decodeUtf8(utf8, pos);
        if (!cp) {
            return std::nullopt;
        }
        if (*cp < 0x80) {
            out.push_back(static_cast<char>(*cp));
            continue;
        }
        const auto it = table.find(*cp);
        if (it == table.end()) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(it->second));
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (!decodeUtf8(bytes, pos)) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
