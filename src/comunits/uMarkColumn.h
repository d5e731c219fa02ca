// The mark column of the list queries: its field name and the texts of a marked and an
// unmarked row.
#pragma once

#include <QLatin1StringView>

namespace comunits {

inline constexpr QLatin1StringView kMarkField{"RCHECK"};
inline constexpr QLatin1StringView kMarkedText{"+"};
inline constexpr QLatin1StringView kUnmarkedText{"-"};

}  // namespace comunits
