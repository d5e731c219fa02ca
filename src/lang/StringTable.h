// The string table: every interface text of the console's own windows, by id.
// Each entry is a variable that the code showing the text reads when it builds a caption
// or a message; the translator is its only writer.
#pragma once

#include <QString>
#include <cstddef>
#include <span>
#include <string_view>

namespace lang {

#define KVR_STRING(id, text) extern QString id;
#include "lang/StringTableData.inc"
#undef KVR_STRING

// The first entries are the defined table that language files are written for; the console's
// own texts (refusals and warnings of its own) follow them.
inline constexpr std::size_t kDefinedEntries = 338;

struct StringEntry {
    const char* id;
    const char* builtIn;  // UTF-8
    QString* text;
};

// All entries in table order (the order in which they are translated and written).
std::span<const StringEntry> stringTable();
const StringEntry* findStringEntry(std::string_view id);

// Puts every entry back to its built-in text. The program never does this once a language
// file has been applied; it exists for a clean slate in tests and tools.
void restoreBuiltInTexts();

}  // namespace lang
