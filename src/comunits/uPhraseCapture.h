// The phrase capture key of the common windows. This product ships no language service, so
// the key only tells whether the capture library is present.
#pragma once

#include <QString>
#include <optional>

namespace comunits {

inline constexpr const char* kPhraseCaptureLibrary = "DBG.dll";

// The message shown when "DBG.dll" lies in the given folder (the file is not loaded);
// empty when it does not.
std::optional<QString> PhraseCaptureMessage(const QString& folder);

}  // namespace comunits
