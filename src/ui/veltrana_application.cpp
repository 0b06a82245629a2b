#include "ui/veltrana_application.h"

#include <QMessageBox>
#include <new>

#include "print/report.h"

namespace veltrana {

namespace {

QString& TitleStore() {
    static QString title;
    return title;
}

TErrorReporter& ReporterStore() {
    static TErrorReporter reporter;
    return reporter;
}

// Longer messages lose their middle: a path of thousands of characters (a
// file name handed on by another start) would make the box as wide as the
// path and slow to lay out, while its start and the cause at its end tell
// what failed.
constexpr qsizetype kErrorBoxMaxChars = 400;

QString ElideInTheMiddle(const QString& message) {
    if (message.size() <= kErrorBoxMaxChars) return message;
    const qsizetype kept = (kErrorBoxMaxChars - 1) / 2;
    return message.left(kept) + QChar(0x2026) + message.right(kept);
}

void ShowErrorBox(const QString& title, const QString& message) {
    QMessageBox::critical(QApplication::activeWindow(), title, message);
}

}  // namespace

TVeltranaApplication::TVeltranaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVeltranaApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportException(error);
        return false;
    }
}

QString ApplicationTitle() {
    const QString& title = TitleStore();
    return title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : title;
}

void SetApplicationTitle(const QString& title) {
    TitleStore() = title;
}

void ReportException(const std::exception& error) {
    // A document too large for memory shows what happened in words, not the
    // library's "std::bad_alloc". A path in a message may be in an old 8-bit
    // encoding.
    const QString message = dynamic_cast<const std::bad_alloc*>(&error) != nullptr
                                ? QStringLiteral("not enough memory")
                                : ElideInTheMiddle(AnalysisText(error.what()));
    const TErrorReporter& reporter = ReporterStore();
    if (reporter) {
        reporter(ApplicationTitle(), message);
    } else {
        ShowErrorBox(ApplicationTitle(), message);
    }
}

TErrorReporter SetErrorReporter(TErrorReporter reporter) {
    // The old reporter is moved out before the new one takes its place. Passing the result back
    // later restores the earlier state, also when it is empty and so stands for the message box.
    TErrorReporter previous = std::move(ReporterStore());
    ReporterStore() = std::move(reporter);
    return previous;
}

}  // namespace veltrana
