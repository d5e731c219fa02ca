// The library's own bilingual texts: Russian for language 25, English for any other.
#pragma once

#include <QString>
#include <cstdint>

namespace duderav {

enum class Text {
#define X(id, english, russian) id,
#include "ToolTexts.inc"
#undef X
};

class ToolTexts {
public:
    static constexpr std::int32_t kRussian = 25;

    explicit ToolTexts(std::int32_t language) : russian_(language == kRussian) {}

    bool russian() const { return russian_; }
    QString operator()(Text id) const;

private:
    bool russian_;
};

}  // namespace duderav
