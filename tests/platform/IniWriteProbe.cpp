// Writes one INI value in a process of its own, for tests that watch or confine that process:
// ini_write_probe FILE SECTION KEY VALUE. Prints "written", or "failed: " and the reason.
#include <cstdio>

#include "platform/ini/IniFile.h"

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fputs("usage: ini_write_probe FILE SECTION KEY VALUE\n", stderr);
        return 2;
    }
    platform::IniFile ini(argv[1]);
    if (ini.writeString(argv[2], argv[3], argv[4])) {
        std::puts("written");
        return 0;
    }
    std::printf("failed: %s\n", ini.lastWriteError().message().c_str());
    return 1;
}
