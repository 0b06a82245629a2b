#include "controls/palette_colors.h"

#include <cmath>

namespace veltrana {

namespace {

constexpr int kHalfLightness = 128;
constexpr int kLightnessStep = 8;

// The relative luminance of a colour in sRGB.
double Luminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// What a link is drawn on is the window, a button, a text box or a tab
// page, which styles fill with a colour up to the midlight (Fusion: the
// button colour a quarter lighter): on a dark palette the lightest of these
// is the hardest to read on.
QColor LightestSurface(const QPalette& palette) {
    QColor lightest = palette.color(QPalette::Window);
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Midlight}) {
        const QColor surface = palette.color(role);
        if (Luminance(surface) > Luminance(lightest)) lightest = surface;
    }
    return lightest;
}

}  // namespace

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < kHalfLightness;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& background) {
    const bool lighten = background.lightness() < kHalfLightness;
    QColor color = text.toHsl();
    while (ContrastRatio(color, background) < kMinTextContrast) {
        const int lightness = color.lightness();
        if ((lighten && lightness >= 255) || (!lighten && lightness <= 0)) break;
        const int next = lighten ? std::min(255, lightness + kLightnessStep) : std::max(0, lightness - kLightnessStep);
        color.setHsl(color.hslHue(), color.hslSaturation(), next, color.alpha());
    }
    return color.toRgb();
}

QColor LinkColor(const QPalette& palette) {
    if (!IsDarkPalette(palette)) return QColor::fromRgb(kLinkBlue);
    return ReadableOn(palette.color(QPalette::Link), LightestSurface(palette));
}

QColor ActiveLinkColor(const QPalette& palette) {
    if (!IsDarkPalette(palette)) return QColor::fromRgb(kActiveLinkRed);
    return ReadableOn(palette.color(QPalette::LinkVisited), LightestSurface(palette));
}

}  // namespace veltrana
