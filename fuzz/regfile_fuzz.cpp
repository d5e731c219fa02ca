// Exported registry files: any input either reads or is refused with a RegistryError, and what
// a file reads as, written out again as a file of our own, reads back the same.
#include <cstdio>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "platform/registry/RegFile.h"

namespace {

using platform::RegFile;
using platform::RegistryType;
using platform::RegistryValue;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

std::string hexList(const std::string& bytes) {
    std::string out;
    char byte[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out += i % 20 == 0 ? ",\\\n  " : ",";  // continued as regedit does it
        }
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(bytes[i]));
        out += byte;
    }
    return out;
}

// UTF-16LE bytes of valid UTF-8.
std::string utf16le(const std::string& utf8) {
    std::string out;
    const auto unit = [&out](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unsigned c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        i += static_cast<std::size_t>(length);
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::string data(const RegistryValue& v) {
    switch (v.type) {
        case RegistryType::String:
            return quoted(v.text);
        case RegistryType::ExpandString:
            return "hex(2):" + hexList(utf16le(v.text) + '\0' + '\0');
        case RegistryType::Number: {
            char digits[16];
            std::snprintf(digits, sizeof digits, "dword:%08x", v.number);
            return digits;
        }
        case RegistryType::Binary:
            return "hex:" + hexList(v.bytes);
        case RegistryType::Other:
            return "hex(7):" + hexList(v.bytes);
    }
    return {};
}

std::string written(const RegFile& file) {
    std::string out = "Windows Registry Editor Version 5.00\n\n";
    for (const std::string& name : file.keyNames()) {
        out += "[" + name + "]\n";
        for (const auto& [valueName, value] : *file.key(name)) {
            out += (valueName.empty() ? "@" : quoted(valueName)) + "=" + data(value) + "\n";
        }
        out += "\n";
    }
    return out;
}

bool same(const RegistryValue& a, const RegistryValue& b) {
    return a.type == b.type && a.text == b.text && a.number == b.number && a.bytes == b.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::optional<RegFile> file;
    try {
        file = RegFile::parse(fuzz::bytesOf(bytes, size), "fuzz.reg");
    } catch (const platform::RegistryError&) {
        return 0;
    }
    const std::string again = written(*file);
    std::optional<RegFile> reread;
    try {
        reread = RegFile::parse(again, "again.reg");
    } catch (const platform::RegistryError& e) {
        fuzz::fail(std::string("a file of our own was refused: ") + e.what());
    }
    fuzz::check(reread->keyNames() == file->keyNames(), "the keys changed on a second reading");
    for (const std::string& name : file->keyNames()) {
        const RegFile::Values& before = *file->key(name);
        const RegFile::Values& after = *reread->key(name);
        fuzz::check(before.size() == after.size(), "the values changed on a second reading");
        for (const auto& [valueName, value] : before) {
            fuzz::check(after.contains(valueName) && same(after.at(valueName), value),
                        "a value read differently the second time");
        }
    }
    return 0;
}
