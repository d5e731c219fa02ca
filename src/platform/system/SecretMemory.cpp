#include "platform/system/SecretMemory.h"

namespace platform {

void wipeMemory(void* data, std::size_t size) {
    // Stores through a volatile pointer are not removed as dead stores.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = 0;
    }
}

void wipe(std::string& text) {
    wipeMemory(text.data(), text.size());
    text.clear();
}

}  // namespace platform
