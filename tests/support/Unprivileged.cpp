#include "support/Unprivileged.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kvrtest {
namespace {
constexpr unsigned bit(int cap) {
    return 1u << (cap % 32);
}
}  // namespace

ObeyFilePermissions::ObeyFilePermissions() {
    if (::geteuid() != 0) {
        return;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return;
    }
    effective_[0] = data[0].effective;
    effective_[1] = data[1].effective;
    data[0].effective &=
        ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH) | bit(CAP_FOWNER) | bit(CAP_CHOWN));
    dropped_ = ::syscall(SYS_capset, &header, data) == 0;
}

ObeyFilePermissions::~ObeyFilePermissions() {
    if (!dropped_) {
        return;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    ::syscall(SYS_capget, &header, data);
    data[0].effective = effective_[0];
    data[1].effective = effective_[1];
    ::syscall(SYS_capset, &header, data);
}

}  // namespace kvrtest
