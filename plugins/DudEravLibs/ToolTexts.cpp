// The table behind ToolTexts, built from ToolTexts.inc in the order of the ids.
#include "ToolTexts.h"

#include <array>
#include <cstddef>

namespace duderav {
namespace {

struct Pair {
    const char* english;
    const char* russian;
};

constexpr std::array kTexts = {
#define X(id, english, russian) Pair{english, russian},
#include "ToolTexts.inc"
#undef X
};

}  // namespace

QString ToolTexts::operator()(Text id) const {
    const auto index = static_cast<std::size_t>(id);
    if (index >= kTexts.size()) {
        return {};
    }
    return QString::fromUtf8(russian_ ? kTexts[index].russian : kTexts[index].english);
}

}  // namespace duderav
