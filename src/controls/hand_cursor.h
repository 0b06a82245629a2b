// The pointing-hand cursor that every link carries: a 32x32 two-colour
// picture of our own drawing, built into the controls library as the
// resource ":/veltrana/handcursor.png" and loaded once.
#pragma once

#include <QCursor>

namespace veltrana {

// The hand cursor, loaded on first use (needs a QGuiApplication). Falls back
// to Qt's own pointing hand if the resource cannot be read.
const QCursor& HandCursor();

}  // namespace veltrana
