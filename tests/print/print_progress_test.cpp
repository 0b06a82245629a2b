/*
 * Checks the progress window of a print run against a printer that only records its calls, so no
 * real device is used. Three tests build the window directly and read its layout or cancel it with
 * a click and with Escape; the last runs PrintLines inside the event loop and closes the owner at
 * the first page end. The printer's state and call counters, with the window's text and
 * visibility, then tell whether the run was aborted and how often.
 */
#include "print/print_progress.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "controls/hot_button.h"
#include "print/print_lines.h"
#include "recording_printer.h"

using veltrana::THotButton;
using veltrana::TPrintProgress;
using veltrana::testing::TRecordingPrinter;

class PrintProgressTest : public QObject {
    Q_OBJECT
  private slots:
    void Layout();
    void CancelWithNoJobChangesNothing();
    void CancelWhilePrintingAbortsOnce();
    void ClosingTheOwnerEndsTheRunAndTheProgram();
};

void PrintProgressTest::Layout() {
    TRecordingPrinter printer(1400);
    TPrintProgress form(printer);
    QCOMPARE(form.windowTitle(), QStringLiteral("Print"));
    QVERIFY(form.isWindow());
    auto* label = form.findChild<QLabel*>(QStringLiteral("lblPrintProgress"));
    QVERIFY(label == form.lblPrintProgress);
    QCOMPARE(label->geometry(), QRect(8, 4, 197, 33));
    QVERIFY(label->wordWrap());
    QVERIFY(label->alignment() & Qt::AlignHCenter);
    auto* cancel = form.findChild<THotButton*>(QStringLiteral("hbPrintCancel"));
    QVERIFY(cancel == form.hbPrintCancel);
    QCOMPARE(cancel->geometry(), QRect(64, 44, 85, 20));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QVERIFY(cancel->font().underline());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Everything fits, and the 222 x 96 outer rectangle is centred on the screen.
    QVERIFY(form.rect().contains(cancel->geometry()));
    QVERIFY(form.rect().contains(label->geometry()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Measured on the whole screen with integer division, and for the frame, not the client area.
    // On a 1920 x 1080 screen at 0,0 the corner is (1920 - 222) / 2 = 849 and (1080 - 96) / 2 =
    // 492.
    QCOMPARE(form.frameGeometry().topLeft(),
             QPoint(screen.x() + (screen.width() - 222) / 2, screen.y() + (screen.height() - 96) / 2));
}

void PrintProgressTest::CancelWithNoJobChangesNothing() {
    TRecordingPrinter printer(1400);
    TPrintProgress form(printer);
    // A cancel that acted would replace this text, so it shows that the click and the Escape
    // release did nothing.
    form.lblPrintProgress->setText(QStringLiteral("Printing page 1..."));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.hbPrintCancel, Qt::LeftButton);
    QTest::keyRelease(&form, Qt::Key_Escape);
    QCOMPARE(printer.abortCalls, 0);
    QCOMPARE(form.lblPrintProgress->text(), QStringLiteral("Printing page 1..."));
    QVERIFY(form.isVisible());
}

void PrintProgressTest::CancelWhilePrintingAbortsOnce() {
    TRecordingPrinter printer(1400);
    printer.BeginDoc();
    TPrintProgress form(printer);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Escape acts on release; a press alone does nothing.
    QTest::keyPress(&form, Qt::Key_Escape);
    QCOMPARE(printer.abortCalls, 0);
    QVERIFY(form.isVisible());
    QTest::keyRelease(&form, Qt::Key_Escape);
    QCOMPARE(printer.abortCalls, 1);
    QVERIFY(!printer.Printing());
    QCOMPARE(form.lblPrintProgress->text(), QStringLiteral("Printing Cancelled !!!"));
    QVERIFY(!form.isVisible());
    // A second cancel finds no job.
    QTest::mouseClick(form.hbPrintCancel, Qt::LeftButton);
    QCOMPARE(printer.abortCalls, 1);
}

// The main window closed while a run processes events (at a page end): the
// run stops as on Cancel, and the event loop ends as for the last window
// closed, so the program can write its settings and exit. A progress window
// of its own would have kept the program running, invisible.
void PrintProgressTest::ClosingTheOwnerEndsTheRunAndTheProgram() {
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TRecordingPrinter printer(1400);
    QPointer<TPrintProgress> progress;
    QWindow* transientParent = nullptr;
    bool progressShown = false;
    printer.onPageEnd = [&] {
        // Only the first page end counts; while the window lives, later ones return here. The
        // window is looked up inside the run because it is gone once PrintLines has returned.
        if (progress) return;
        progress = veltrana::CurrentPrintProgress();
        QVERIFY(progress);
        transientParent = progress->windowHandle() ? progress->windowHandle()->transientParent() : nullptr;
        progressShown = progress->isVisible();
        owner.close();
    };
    QStringList lines;
    // At 10 points a text is 20 units high, so a page of 1400 holds at most 70 of these 300 lines,
    // and the first page end comes from NewPage, not EndDoc.
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("line %1").arg(i);
    bool returned = false;
    // Starts the run only once exec() is running. Called directly, the close would ask for the end
    // of a loop that had not begun.
    QTimer::singleShot(0, [&] {
        veltrana::PrintLines(printer, QStringLiteral("T"), lines, 1, 1.0f, QFont(), &owner);
        returned = true;
    });
    // Ends a loop that the close failed to end.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(20000);
    // 0 is the normal end after the last window closed; the watchdog ends the loop with 1.
    QCOMPARE(QCoreApplication::exec(), 0);
    watchdog.stop();

    QVERIFY(returned);
    QVERIFY(progressShown);
    QCOMPARE(transientParent, owner.windowHandle());
    QVERIFY(!owner.isVisible());
    QCOMPARE(printer.abortCalls, 1);
    // NewPage returns with the job aborted, after which the run must not start another page, call
    // EndDoc or draw.
    QCOMPARE(printer.newPageCalls, 1);
    QCOMPARE(printer.endDocCalls, 0);
    QVERIFY(!printer.Printing());
    QCOMPARE(printer.drawnWhileIdle, 0);
    QVERIFY(progress.isNull());
    QCOMPARE(veltrana::CurrentPrintProgress(), nullptr);
}

QTEST_MAIN(PrintProgressTest)
#include "print_progress_test.moc"
