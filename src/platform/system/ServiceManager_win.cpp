#include <windows.h>

#include <vector>

#include "system/ServiceManager.h"

namespace platform {
namespace {

std::wstring widen(const std::string& utf8) {
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) {
        return {};
    }
    std::string out(static_cast<size_t>(n - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

class WindowsServiceManager final : public ServiceManager {
public:
    std::string imagePath(const std::string& serviceName) const override {
        const SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
        if (!manager) {
            return {};
        }
        std::string path;
        if (const SC_HANDLE service =
                ::OpenServiceW(manager, widen(serviceName).c_str(), SERVICE_QUERY_CONFIG)) {
            DWORD needed = 0;
            ::QueryServiceConfigW(service, nullptr, 0, &needed);
            if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > 0) {
                std::vector<BYTE> buffer(needed);
                auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
                if (::QueryServiceConfigW(service, config, needed, &needed) &&
                    config->lpBinaryPathName) {
                    path = narrow(config->lpBinaryPathName);
                }
            }
            ::CloseServiceHandle(service);
        }
        ::CloseServiceHandle(manager);
        return path;
    }
};

}  // namespace

std::unique_ptr<ServiceManager> makeServiceManager() {
    return std::make_unique<WindowsServiceManager>();
}

}  // namespace platform
