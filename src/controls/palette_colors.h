// The colours the controls and windows set, chosen for the palette: the
// designed colours (blue links, a red pressed link) on a light palette; on a
// dark one (a window colour of less than half lightness) the palette's own
// link colours. Whatever the palette gives is made readable: a text colour
// that stands out from its background by less than kMinTextContrast is
// lightened (on a dark background) or darkened until it does.
#pragma once

#include <QColor>
#include <QPalette>

namespace veltrana {

// The designed link colours of a light palette.
inline constexpr QRgb kLinkBlue = 0xff0000ff;
inline constexpr QRgb kActiveLinkRed = 0xffff0000;

// The least contrast of a text against its background (the usual minimum
// for body text).
inline constexpr double kMinTextContrast = 4.5;

// Whether the palette's window colour is dark.
bool IsDarkPalette(const QPalette& palette);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), from their relative luminances.
double ContrastRatio(const QColor& a, const QColor& b);

// text, or text made lighter or darker until it has kMinTextContrast against
// background.
QColor ReadableOn(const QColor& text, const QColor& background);

// The colour of a link at rest and while pressed, readable on the palette's
// window, button and text box colours.
QColor LinkColor(const QPalette& palette);
QColor ActiveLinkColor(const QPalette& palette);

}  // namespace veltrana
