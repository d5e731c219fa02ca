/*
 * Asks Windows for the running program's path, doubling the buffer until it fits.
 */
#include <windows.h>

#include <vector>

#include "platform/system/ProgramFolder.h"

namespace platform {

std::filesystem::path executablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A cut path returns the full buffer size: 260 of 260 means retry with 520.
        if (n < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
