#include "comunits/uSharedColours.h"

#include <algorithm>

namespace comunits {
namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

int hueToRgb(int n1, int n2, int hue) {
    if (hue < 0) {
        hue += kHlsMax;
    }
    if (hue > kHlsMax) {
        hue -= kHlsMax;
    }
    if (hue < kHlsMax / 6) {
        return n1 + (((n2 - n1) * hue + (kHlsMax / 12)) / (kHlsMax / 6));
    }
    if (hue < kHlsMax / 2) {
        return n2;
    }
    if (hue < (kHlsMax * 2) / 3) {
        return n1 + (((n2 - n1) * (((kHlsMax * 2) / 3) - hue) + (kHlsMax / 12)) / (kHlsMax / 6));
    }
    return n1;
}

}  // namespace

Hls ColorRGBToHLS(QColor colour) {
    const int r = colour.red();
    const int g = colour.green();
    const int b = colour.blue();
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    Hls hls;
    hls.luminance = (((cMax + cMin) * kHlsMax) + kRgbMax) / (2 * kRgbMax);
    if (cMax == cMin) {
        hls.saturation = 0;
        hls.hue = kUndefinedHue;
        return hls;
    }
    if (hls.luminance <= kHlsMax / 2) {
        hls.saturation = (((cMax - cMin) * kHlsMax) + ((cMax + cMin) / 2)) / (cMax + cMin);
    } else {
        hls.saturation = (((cMax - cMin) * kHlsMax) + ((2 * kRgbMax - cMax - cMin) / 2)) /
                         (2 * kRgbMax - cMax - cMin);
    }
    const int span = cMax - cMin;
    const int rDelta = (((cMax - r) * (kHlsMax / 6)) + (span / 2)) / span;
    const int gDelta = (((cMax - g) * (kHlsMax / 6)) + (span / 2)) / span;
    const int bDelta = (((cMax - b) * (kHlsMax / 6)) + (span / 2)) / span;
    if (r == cMax) {
        hls.hue = bDelta - gDelta;
    } else if (g == cMax) {
        hls.hue = (kHlsMax / 3) + rDelta - bDelta;
    } else {
        hls.hue = ((2 * kHlsMax) / 3) + gDelta - rDelta;
    }
    if (hls.hue < 0) {
        hls.hue += kHlsMax;
    }
    if (hls.hue > kHlsMax) {
        hls.hue -= kHlsMax;
    }
    return hls;
}

QColor ColorHLSToRGB(Hls hls) {
    const int lum = std::clamp(hls.luminance, 0, kHlsMax);
    const int sat = std::clamp(hls.saturation, 0, kHlsMax);
    if (sat == 0) {
        const int grey = (lum * kRgbMax) / kHlsMax;
        return QColor(grey, grey, grey);
    }
    const int magic2 = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + (kHlsMax / 2)) / kHlsMax
                                          : lum + sat - ((lum * sat) + (kHlsMax / 2)) / kHlsMax;
    const int magic1 = 2 * lum - magic2;
    auto channel = [&](int hue) {
        return std::clamp((hueToRgb(magic1, magic2, hue) * kRgbMax + (kHlsMax / 2)) / kHlsMax, 0,
                          kRgbMax);
    };
    return QColor(channel(hls.hue + kHlsMax / 3), channel(hls.hue), channel(hls.hue - kHlsMax / 3));
}

QColor LightenedColour(QColor colour) {
    Hls hls = ColorRGBToHLS(colour);
    if (hls.luminance >= 214) {
        return colour;
    }
    hls.luminance += 19;
    return ColorHLSToRGB(hls);
}

SharedColours MakeSharedColours(QColor buttonFace) {
    SharedColours colours;
    colours.fill(buttonFace);
    colours[1] = LightenedColour(buttonFace);
    return colours;
}

}  // namespace comunits
