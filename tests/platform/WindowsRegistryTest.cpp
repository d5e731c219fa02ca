// The legacy registry on Windows: values written into the system registry through its own
// API read back through our reader, in both registry views.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/encoding/Cp1251.h"
#include "platform/registry/LegacyRegistry.h"

namespace {

using platform::RegistryType;

constexpr wchar_t kKey[] = L"SOFTWARE\\KVR\\DBServer";

HKEY create(const wchar_t* path, REGSAM view) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS | view,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

void set(HKEY key, const wchar_t* name, DWORD type, const void* data, std::size_t size) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data),
                             static_cast<DWORD>(size)),
              ERROR_SUCCESS);
}

bool exists(const wchar_t* path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

class WindowsRegistryTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KVR\\DBServer\\SMTP", view, 0);
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, view, 0);
        }
    }
};

TEST_F(WindowsRegistryTest, ValuesOfEveryTypeReadBack) {
    HKEY key = create(kKey, KEY_WOW64_32KEY);
    const wchar_t text[] = L"Логин \"OC\"";
    set(key, L"SMTPLogin", REG_SZ, text, sizeof text);
    const wchar_t expand[] = L"%TEMP%\\Обмен";
    set(key, L"FolderOut", REG_EXPAND_SZ, expand, sizeof expand);
    const DWORD number = 86400;
    set(key, L"Interval", REG_DWORD, &number, sizeof number);
    std::string bytes250, bytes251;
    for (int i = 0; i < 251; ++i) {
        (i < 250 ? bytes250 : bytes251) += static_cast<char>(255 - i);
    }
    bytes251 = bytes250 + bytes251;
    set(key, L"SMTPPass", REG_BINARY, bytes250.data(), bytes250.size());
    set(key, L"POP3Pass", REG_BINARY, bytes251.data(), bytes251.size());
    const wchar_t multi[] = L"a\0b\0";
    set(key, L"Multi", REG_MULTI_SZ, multi, sizeof multi);
    RegCloseKey(key);

    const auto registry = platform::makeLegacyRegistry();
    const auto opened = registry->openForReading("SOFTWARE\\KVR\\DBServer");
    ASSERT_NE(opened, nullptr);
    const auto login = opened->value("smtplogin");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->type, RegistryType::String);
    EXPECT_EQ(login->text, "Логин \"OC\"");
    EXPECT_EQ(opened->value("FolderOut")->type, RegistryType::ExpandString);
    EXPECT_EQ(opened->value("FolderOut")->text, "%TEMP%\\Обмен");
    EXPECT_EQ(platform::readRegistryNumber(*opened, "Interval"), 86400u);
    EXPECT_EQ(opened->value("SMTPPass")->type, RegistryType::Binary);
    EXPECT_EQ(opened->value("SMTPPass")->bytes, bytes250);
    EXPECT_EQ(platform::utf8ToCp1251(platform::readRegistryText(*opened, "SMTPPass")), bytes250);
    EXPECT_THROW(platform::readRegistryText(*opened, "POP3Pass"), platform::RegistryError);
    EXPECT_EQ(opened->value("Multi")->type, RegistryType::Other);
    EXPECT_THROW(platform::readRegistryText(*opened, "Multi"), platform::RegistryError);
    EXPECT_EQ(opened->value("Missing"), std::nullopt);
}

TEST_F(WindowsRegistryTest, OpeningForReadingCreatesNothingAndFullAccessCreates) {
    const auto registry = platform::makeLegacyRegistry();
    EXPECT_EQ(registry->openForReading("SOFTWARE\\KVR\\DBServer"), nullptr);
    EXPECT_FALSE(exists(kKey, KEY_WOW64_32KEY));
    EXPECT_FALSE(exists(kKey, KEY_WOW64_64KEY));

    const auto created = registry->openOrCreate("SOFTWARE\\KVR\\DBServer\\SMTP");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(exists(L"SOFTWARE\\KVR\\DBServer\\SMTP", KEY_WOW64_32KEY));
    EXPECT_NE(registry->openForReading("SOFTWARE\\KVR\\DBServer"), nullptr);
}

TEST_F(WindowsRegistryTest, The32BitViewOfTheLegacyProgramComesFirst) {
    const wchar_t only64[] = L"64";
    HKEY key64 = create(kKey, KEY_WOW64_64KEY);
    set(key64, L"View", REG_SZ, only64, sizeof only64);
    RegCloseKey(key64);
    const auto registry = platform::makeLegacyRegistry();
    EXPECT_EQ(
        platform::readRegistryText(*registry->openForReading("SOFTWARE\\KVR\\DBServer"), "View"),
        "64");

    const wchar_t in32[] = L"32";
    HKEY key32 = create(kKey, KEY_WOW64_32KEY);
    set(key32, L"View", REG_SZ, in32, sizeof in32);
    RegCloseKey(key32);
    EXPECT_EQ(
        platform::readRegistryText(*registry->openForReading("SOFTWARE\\KVR\\DBServer"), "View"),
        "32");
}

}  // namespace
