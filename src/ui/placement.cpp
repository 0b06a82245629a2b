#include "ui/placement.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>

#include "ui/settings.h"

namespace veltrana {

namespace {

constexpr std::array<const char*, 4> kPlacementWords = {"Height", "Left", "Top", "Width"};

// One axis of the centring: the owner's start and length, the dialog's
// length and the screen's length.
int CenterAxis(int ownerStart, int ownerLength, int dialogLength, int screenLength) {
    int pos = ownerStart + (ownerLength - dialogLength) / 2;
    if (pos + dialogLength > screenLength) {
        pos = screenLength - dialogLength - 20;
    } else if (pos < 0) {
        pos = 20;
    }
    return pos;
}

QMargins FrameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The outer size the dialog has or will have once shown. The desktop adds
// the frame only when a window is shown, so a hidden dialog borrows the
// owner's frame.
QSize OuterSize(const QWidget* owner, const QWidget* dialog) {
    QMargins frame;
    if (dialog->isVisible()) {
        frame = FrameMargins(dialog);
    } else if (!(dialog->windowFlags() & Qt::FramelessWindowHint)) {
        frame = FrameMargins(owner);
    }
    return dialog->size().grownBy(frame);
}

// True when the rectangle shares at least one pixel with some screen. 64-bit
// arithmetic, since stored values may be anywhere in the 32-bit range.
bool OnSomeScreen(QPoint topLeft, QSize size) {
    const int64_t left = topLeft.x(), top = topLeft.y();
    const int64_t right = left + std::max(size.width(), 1), bottom = top + std::max(size.height(), 1);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return true;  // nothing to compare with
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect g = screen->geometry();
        return left < int64_t{g.x()} + g.width() && right > g.x() && top < int64_t{g.y()} + g.height() &&
               bottom > g.y();
    });
}

// Centred on the primary screen's work area, its top-left corner inside it.
QPoint OnPrimaryScreen(QSize size) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return {0, 0};
    const QRect area = primary->availableGeometry();
    return {area.x() + std::max(0, (area.width() - size.width()) / 2),
            area.y() + std::max(0, (area.height() - size.height()) / 2)};
}

// A stored size lies between the designed client size and the work area of
// the screen at the stored position (the primary screen when there is none
// there): a size of 0, a negative one or $FFFFFFFF would hide the window, and
// a huge one would ask for a gigantic backing store. On a screen smaller than
// the designed size the designed size wins.
QSize ClampStoredSize(QSize size, QPoint pos) {
    const QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : kDesignedClientSize;
    return {std::max(kDesignedClientSize.width(), std::min(size.width(), area.width())),
            std::max(kDesignedClientSize.height(), std::min(size.height(), area.height()))};
}

}  // namespace

void CenterOnForm(const QWidget* owner, QWidget* dialog) {
    const QRect ownerFrame = owner->frameGeometry();
    const QSize dialogSize = OuterSize(owner, dialog);
    QSize screen(1024, 768);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->size();
    dialog->move(CenterAxis(ownerFrame.left(), ownerFrame.width(), dialogSize.width(), screen.width()),
                 CenterAxis(ownerFrame.top(), ownerFrame.height(), dialogSize.height(), screen.height()));
}

void LoadFormPlacement(QWidget* window, const QString& fileName, const QString& prefix) {
    if (prefix.isEmpty() || !QFileInfo::exists(fileName)) return;
    const QStringList lines = LoadSettingsLines(fileName);
    if (lines.isEmpty()) return;

    auto stored = [&](const char* word) { return TryStrToInt(ValueOf(lines, prefix + QLatin1String(word))); };
    const std::optional<int> height = stored("Height");
    const std::optional<int> left = stored("Left");
    const std::optional<int> top = stored("Top");
    const std::optional<int> width = stored("Width");

    window->resize(ClampStoredSize(QSize(width.value_or(window->width()), height.value_or(window->height())),
                                   QPoint(left.value_or(window->pos().x()), top.value_or(window->pos().y()))));
    // pos() and move() are the frame's position for a window, shown or not.
    QPoint pos(left.value_or(window->pos().x()), top.value_or(window->pos().y()));
    const QSize outer = window->isVisible() ? window->frameGeometry().size() : window->size();
    if (!OnSomeScreen(pos, outer)) pos = OnPrimaryScreen(outer);
    window->move(pos);
}

void SaveFormPlacement(const QWidget* window, const QString& fileName, const QString& prefix) {
    if (prefix.isEmpty() || !QFileInfo::exists(fileName)) return;
    QStringList lines = LoadSettingsLines(fileName);
    for (const char* word : kPlacementWords) {
        const qsizetype i = IndexOfName(lines, prefix + QLatin1String(word));
        if (i >= 0) lines.removeAt(i);
    }
    const QPoint pos = window->pos();
    lines.append(prefix + QStringLiteral("Height=") + QString::number(window->height()));
    lines.append(prefix + QStringLiteral("Left=") + QString::number(pos.x()));
    lines.append(prefix + QStringLiteral("Top=") + QString::number(pos.y()));
    lines.append(prefix + QStringLiteral("Width=") + QString::number(window->width()));
    SortSettingsLines(lines);
    SaveSettingsLines(fileName, lines);
}

}  // namespace veltrana
