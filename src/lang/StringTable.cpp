#include "lang/StringTable.h"

#include <array>

namespace lang {

#define KVR_STRING(id, text) QString id = QString::fromUtf8(text);
#include "lang/StringTableData.inc"
#undef KVR_STRING

namespace {
const std::array kEntries = {
#define KVR_STRING(id, text) StringEntry{#id, text, &id},
#include "lang/StringTableData.inc"
#undef KVR_STRING
};
}  // namespace

std::span<const StringEntry> stringTable() {
    return kEntries;
}

const StringEntry* findStringEntry(std::string_view id) {
    for (const StringEntry& entry : kEntries) {
        if (id == entry.id) {
            return &entry;
        }
    }
    return nullptr;
}

void restoreBuiltInTexts() {
    for (const StringEntry& entry : kEntries) {
        *entry.text = QString::fromUtf8(entry.builtIn);
    }
}

}  // namespace lang
