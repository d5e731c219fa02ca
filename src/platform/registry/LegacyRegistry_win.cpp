/*
 * Opens, creates and reads keys of the Windows registry through the Win32 API. The opens try the
 * 32-bit view and then the 64-bit one, and the handle they get passes to a key object that closes
 * it when destroyed. Reading fetches the raw data first and then converts it by its type; a failed
 * read is thrown as a RegistryError that carries the system's message.
 */
#include <windows.h>

#include <vector>

#include "platform/encoding/WideText_win.h"
#include "platform/registry/LegacyRegistry.h"

namespace platform {

namespace {

std::string systemMessage(LONG code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // With no system text for the code, n is 0 and text stays null, so the number is given
    // instead; LocalFree() accepts the null pointer.
    std::string message = n ? fromWide(text, n) : "error " + std::to_string(code);
    LocalFree(text);
    // System messages end in a line break, which would split the sentence value() builds around
    // this text.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message;
}

// Owns the handle. Copying is deleted because two copies would close the same handle twice.
class WindowsKey : public RegistryKey {
public:
    explicit WindowsKey(HKEY key) : key_(key) {}
    ~WindowsKey() override { RegCloseKey(key_); }
    WindowsKey(const WindowsKey&) = delete;
    WindowsKey& operator=(const WindowsKey&) = delete;

    std::optional<RegistryValue> value(std::string_view name) const override {
        const std::wstring wname = toWide(name);
        DWORD type = 0;
        DWORD size = 0;
        // The null data pointer asks for the size alone.
        LONG rc = RegQueryValueExW(key_, wname.c_str(), nullptr, &type, nullptr, &size);
        std::vector<BYTE> data;
        // The value may grow between two calls. ERROR_MORE_DATA then brings the new size and the
        // loop tries again with a larger buffer; any other error ends the loop and is handled
        // below.
        while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
            data.resize(size);
            rc = RegQueryValueExW(key_, wname.c_str(), nullptr, &type, data.data(), &size);
            if (rc == ERROR_SUCCESS) {
                // The value may also have shrunk since its size was asked, so the buffer is cut to
                // what was really written.
                data.resize(size);
                break;
            }
        }
        if (rc == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        if (rc != ERROR_SUCCESS) {
            throw RegistryError(RegistryError::Kind::ValueUnreadable,
                                "The registry value \"" + std::string(name) +
                                    "\" cannot be read: " + systemMessage(rc) +
                                    ". Check the rights on the key and try again.")
                .withValue(std::string(name))
                .withDetail(systemMessage(rc));
        }
        RegistryValue value;
        switch (type) {
            case REG_SZ:
            case REG_EXPAND_SZ: {
                value.type = type == REG_SZ ? RegistryType::String : RegistryType::ExpandString;
                // The division drops an odd last byte: 7 bytes give 3 characters.
                std::wstring text(data.size() / sizeof(wchar_t), L'\0');
                std::copy(data.begin(),
                          data.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
                          reinterpret_cast<BYTE*>(text.data()));
                // The stored size counts terminating NULs, and a program may have written none,
                // one or several.
                while (!text.empty() && text.back() == L'\0') {
                    text.pop_back();
                }
                value.text = fromWide(text.data(), text.size());
                return value;
            }
            case REG_DWORD:
                // A REG_DWORD of another length leaves the switch and is returned as Other with
                // its raw bytes.
                if (data.size() == sizeof(DWORD)) {
                    value.type = RegistryType::Number;
                    // The lowest byte comes first: 10 27 00 00 in hex gives 0x2710, which is
                    // 10000.
                    value.number = static_cast<std::uint32_t>(data[0]) |
                                   (static_cast<std::uint32_t>(data[1]) << 8) |
                                   (static_cast<std::uint32_t>(data[2]) << 16) |
                                   (static_cast<std::uint32_t>(data[3]) << 24);
                    return value;
                }
                break;
            case REG_BINARY:
                value.type = RegistryType::Binary;
                break;
            default:
                break;
        }
        if (value.type != RegistryType::Binary) {
            value.type = RegistryType::Other;
        }
        value.bytes.assign(data.begin(), data.end());
        return value;
    }

private:
    HKEY key_;
};

// The 32-bit view first: the keys of the legacy 32-bit program stand there on 64-bit Windows.
constexpr REGSAM kViews[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};

class WindowsRegistry : public LegacyRegistry {
public:
    std::unique_ptr<RegistryKey> openForReading(std::string_view path) override {
        return openExisting(path, KEY_READ);
    }

    std::unique_ptr<RegistryKey> openOrCreate(std::string_view path) override {
        // A key that can be opened in either view is used before a new one is created.
        if (auto key = openExisting(path, KEY_ALL_ACCESS)) {
            return key;
        }
        HKEY key = nullptr;
        // A new key goes into the first view of kViews, where openExisting() looks first, so a
        // later open finds it.
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, toWide(path).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | kViews[0], nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            return nullptr;
        }
        return std::make_unique<WindowsKey>(key);
    }

private:
    static std::unique_ptr<RegistryKey> openExisting(std::string_view path, REGSAM access) {
        const std::wstring wpath = toWide(path);
        // A key that stands in both views is opened in the 32-bit one, because the order of kViews
        // decides.
        for (const REGSAM view : kViews) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wpath.c_str(), 0, access | view, &key) ==
                ERROR_SUCCESS) {
                return std::make_unique<WindowsKey>(key);
            }
        }
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<LegacyRegistry> makeLegacyRegistry() {
    return std::make_unique<WindowsRegistry>();
}

}  // namespace platform
