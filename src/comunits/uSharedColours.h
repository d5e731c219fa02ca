// The colours the window bases paint with, and the Windows hue/luminance/saturation model
// used to lighten them (each of the three on a scale of 0 to 240).
#pragma once

#include <QColor>
#include <array>

namespace comunits {

struct Hls {
    int hue = 0;
    int luminance = 0;
    int saturation = 0;
    bool operator==(const Hls&) const = default;
};

Hls ColorRGBToHLS(QColor colour);
QColor ColorHLSToRGB(Hls hls);

// Raises the luminance by 19 when it is below 214.
QColor LightenedColour(QColor colour);

inline constexpr int kSharedColourCount = 4;
using SharedColours = std::array<QColor, kSharedColourCount>;

// All button face, the second one lightened once.
SharedColours MakeSharedColours(QColor buttonFace);

}  // namespace comunits
