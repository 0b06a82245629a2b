// The About box: its layout and texts, closing by Close and by the release
// of Escape whatever is focused, the Webpage button, the picture (and a box
// without one when the picture is damaged), and which addresses reach the
// browser.
#include "ui/about_box.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>

#include "modal_run.h"
#include "readers/document_formats.h"

using veltrana::TAboutBox;

namespace {

// Stands in for the browser: records every address the desktop is asked to
// open for the schemes it is registered for.
class TUrlRecorder : public QObject {
    Q_OBJECT
  public:
    // Addresses in the order they were asked for, repeats kept, so a test can check how often the
    // browser was called as well as with what.
    QList<QUrl> opened;
  public slots:
    // QDesktopServices looks this up by the text "Open" given in init(), so it has to stay a slot
    // taking one QUrl. The compiler does not notice when the name and the text part ways.
    void Open(const QUrl& url) { opened << url; }
};

using veltrana::test::Near;
using veltrana::test::RunModal;
using veltrana::test::TModalRun;

}  // namespace

// Qt Test runs the private slots as tests, with init() before each and cleanup() after it, so each
// test starts with an empty recorder.
class TAboutBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void LayoutAndTexts();
    void ShowAboutBoxCentresAndReturnsWhenClosed();
    void EscapeReleaseClosesWhateverIsFocused();
    void WebpageOpensTheAddressAndStaysOpen();
    void PaintTakesTheCaretOutOfTheText();
    void EnterPressesOnlyAFocusedButton();
    void DamagedPictureGivesBoxWithoutPicture();
    void OnlyWebAddressesReachTheBrowser();

  private:
    // Owned by the fixture: created in init(), deleted in cleanup(), null in between.
    TUrlRecorder* recorder_ = nullptr;
};

void TAboutBoxTest::init() {
    // Every test runs with the recorder in place of the browser, so nothing
    // here ever starts a real program.
    recorder_ = new TUrlRecorder;
    // file, ftp and mailto are taken over too, though no test expects them to open: an address
    // wrongly let through then lands in the recorder instead of starting a program. cleanup() has
    // to name the same schemes.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), recorder_, "Open");
    }
}

void TAboutBoxTest::cleanup() {
    // The handlers go before the recorder does, so no scheme is left pointing at a deleted object.
    for (const char* scheme : {"http", "https", "file", "ftp", "mailto"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    delete recorder_;
    recorder_ = nullptr;
}

void TAboutBoxTest::LayoutAndTexts() {
    TAboutBox box;
    box.SetTexts(veltrana::AboutTitle(), veltrana::AboutDescription(), veltrana::MakerNotice());
    QCOMPARE(box.windowTitle(), QStringLiteral("About Veltrana 3.4"));
    // Six lines are expected: product, description, blank, notice, blank, freeware line. A blank
    // line comes out of split() as an empty string, which equals QString().
    const QStringList lines = box.reProduct->toPlainText().split(u'\n');
    QCOMPARE(lines, (QStringList{QStringLiteral("Veltrana 3.4"), veltrana::AboutDescription(), QString(),
                                 QStringLiteral("(c) 2026 Brenmoor"), QString(), veltrana::FreewareLine()}));
    // Every format the program reads is named, each extension as a word.
    for (const veltrana::TDocumentFormat& format : veltrana::kDocumentFormats) {
        for (std::string_view ext : format.Extensions) {
            // An empty extension would leave just the word boundary as the pattern, which matches
            // any text with a word in it and so checks nothing.
            if (ext.empty()) continue;
            const QString name = QString::fromLatin1(ext.data(), static_cast<qsizetype>(ext.size()));
            // escape() makes a dot literal, and the closing \b asks for the end of a word: "htm"
            // is not satisfied by ".html" alone, because there is no boundary between the m and
            // the l.
            const QRegularExpression word(QRegularExpression::escape(name) + QStringLiteral("\\b"));
            QVERIFY2(veltrana::AboutDescription().contains(word), qPrintable(name));
        }
    }
    QVERIFY(veltrana::AboutDescription().startsWith(QStringLiteral("Veltrana scans .txt, .htm, .html, .rtf, ")));
    QVERIFY(veltrana::AboutDescription().endsWith(
        QStringLiteral(" and .pdf files for statistics, readability and word frequency.")));
    QCOMPARE(veltrana::ProductPageUrl(), QStringLiteral("https://www.brenmoor.example/view.php?software=Veltrana"));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.size(), QSize(381, 191));
    // Equal minimum and maximum sizes mean the user cannot resize the box, which the fixed
    // positions below rely on.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    // The mask is non-zero as soon as one of these hints is set, so the check passes only with all
    // five absent.
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));

    // Positions are in the box's own coordinates. The picture takes the full height at the left,
    // and ebDummy is 0 pixels wide: it cannot be seen, yet it can still hold the focus.
    const struct {
        QWidget* control;
        QRect bounds;
    } controls[] = {
        {box.pictureLabel, QRect(0, 0, 100, 191)}, {box.reProduct, QRect(108, 8, 265, 133)},
        {box.ebDummy, QRect(144, 120, 0, 21)},     {box.btnWebpage, QRect(156, 156, 75, 25)},
        {box.btnClose, QRect(252, 156, 75, 25)},
    };
    for (const auto& c : controls) {
        QCOMPARE(c.control->geometry(), c.bounds);
        QVERIFY(box.rect().contains(c.control->geometry()));
    }
    QCOMPARE(box.pictureLabel->pixmap().size(), QSize(100, 191));
    QCOMPARE(box.btnWebpage->text(), QStringLiteral("Webpage"));
    QCOMPARE(box.btnClose->text(), QStringLiteral("Close"));
    QVERIFY(box.reProduct->isReadOnly());
    // focusPolicy() is a set of bits, so the Tab bit is tested alone. The text may still take the
    // focus from a click, which PaintTakesTheCaretOutOfTheText() depends on.
    QVERIFY(!(box.reProduct->focusPolicy() & Qt::TabFocus));
    QVERIFY(!(box.ebDummy->focusPolicy() & Qt::TabFocus));
    // In a scrolling text widget the mouse is over the viewport, so that is where the cursor shape
    // has to be set and read.
    QCOMPARE(box.reProduct->viewport()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box.ebDummy->text(), QStringLiteral("ebDummy"));
    // The whole text fits; nothing hides under the scroll bar's range.
    QCOMPARE(box.reProduct->verticalScrollBar()->maximum(), 0);
}

void TAboutBoxTest::ShowAboutBoxCentresAndReturnsWhenClosed() {
    QWidget owner;
    owner.setGeometry(60, 40, 500, 400);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    // A QPointer turns null when its widget is destroyed, so it can be asked about the box after
    // the box has gone. The caption and centre are copied while the box is still open for the same
    // reason.
    QPointer<QWidget> seen;
    QString caption;
    QPoint centre;
    // The first function opens the box and blocks until it closes; the second is handed the open
    // box and has to close it.
    const TModalRun run = RunModal([&] { veltrana::ShowProductAboutBox(&owner); },
                                   [&](QWidget* modal) {
                                       seen = modal;
                                       caption = modal->windowTitle();
                                       centre = modal->geometry().center();
                                       auto* box = qobject_cast<TAboutBox*>(modal);
                                       // A failing QVERIFY returns from this lambda only, not from
                                       // the test, so the checks after RunModal still run.
                                       QVERIFY(box);
                                       QTest::mouseClick(box->btnClose, Qt::LeftButton);
                                   });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.classes.size(), qsizetype(1));
    QCOMPARE(caption, QStringLiteral("About Veltrana 3.4"));
    QVERIFY2(Near(centre, owner.geometry().center()),
             qPrintable(QStringLiteral("box centred at %1,%2").arg(centre.x()).arg(centre.y())));
    QVERIFY(seen.isNull());  // destroyed once closed
    QVERIFY(recorder_->opened.isEmpty());
}

void TAboutBoxTest::EscapeReleaseClosesWhateverIsFocused() {
    // By name: the control that has the focus when Escape is pressed.
    for (const char* focused : {"reProduct", "ebDummy", "btnWebpage", "btnClose"}) {
        // Starts as false, so the test also fails if the driving function stops before it gets to
        // look.
        bool openAfterPress = false;
        const TModalRun run = RunModal(
            [&] { veltrana::ShowAboutBox(nullptr, QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("N"), {}); },
            [&](QWidget* modal) {
                // Found by object name, so the names in the list above have to match those the box
                // gives its controls.
                auto* target = modal->findChild<QWidget*>(QString::fromLatin1(focused));
                QVERIFY(target);
                QTest::keyPress(target, Qt::Key_Escape);
                // Read between press and release: the press alone must leave the box open. Nothing
                // but the release closes it here, so a run that ends in time proves the second
                // half.
                openAfterPress = modal->isVisible();
                QTest::keyRelease(target, Qt::Key_Escape);
            });
        QVERIFY2(!run.timedOut, focused);
        QVERIFY2(openAfterPress, focused);
    }
}

void TAboutBoxTest::WebpageOpensTheAddressAndStaysOpen() {
    const QString url = QStringLiteral("https://www.brenmoor.example/view.php?software=Veltrana");
    bool openAfterClick = false;
    const TModalRun run = RunModal(
        [&] { veltrana::ShowAboutBox(nullptr, QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("N"), url); },
        [&](QWidget* modal) {
            auto* box = qobject_cast<TAboutBox*>(modal);
            QVERIFY(box);
            QTest::mouseClick(box->btnWebpage, Qt::LeftButton);
            // The second click shows that the button still works after the first. Two clicks have
            // to give two recorded addresses, neither dropped nor merged.
            QTest::mouseClick(box->btnWebpage, Qt::LeftButton);
            openAfterClick = box->isVisible();
            box->btnClose->click();
        });
    QVERIFY(!run.timedOut);
    QVERIFY(openAfterClick);
    QCOMPARE(recorder_->opened, (QList<QUrl>{QUrl(url), QUrl(url)}));
}

void TAboutBoxTest::PaintTakesTheCaretOutOfTheText() {
    TAboutBox box;
    box.SetTexts(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("N"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks need an active window first.
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box.ebDummy));

    QTest::mouseClick(box.reProduct->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box.reProduct));
    // repaint() paints before it returns, where update() would wait for the event loop, so the
    // focus has already moved when the next line looks.
    box.repaint();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box.ebDummy));

    // The buttons are reached with Tab and keep the focus through repaints,
    // and a mouse click on one still clicks it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* tabbed = QApplication::focusWidget();
    // Either button will do: the test does not fix which of the two Tab reaches first.
    QVERIFY(tabbed == box.btnWebpage || tabbed == box.btnClose);
    box.repaint();
    QCOMPARE(QApplication::focusWidget(), tabbed);
    QSignalSpy clicks(box.btnWebpage, &QPushButton::clicked);
    QTest::mouseClick(box.btnWebpage, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void TAboutBoxTest::EnterPressesOnlyAFocusedButton() {
    bool openAfterEnter = false;
    int webpageClicks = 0;
    const TModalRun run = RunModal([&] { veltrana::ShowProductAboutBox(nullptr); },
                                   [&](QWidget* modal) {
                                       auto* box = qobject_cast<TAboutBox*>(modal);
                                       QVERIFY(box);
                                       QSignalSpy clicks(box->btnWebpage, &QPushButton::clicked);
                                       // The invisible edit has the focus: Enter there presses nothing.
                                       QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box->ebDummy));
                                       // A QDialog hands an Enter its focused control leaves
                                       // unused to the default button, and push buttons in a
                                       // dialog can become that by themselves. This key would then
                                       // close the box or open the page.
                                       QTest::keyClick(box->ebDummy, Qt::Key_Return);
                                       openAfterEnter = box->isVisible();
                                       // The spy is local to this function, so its count is copied
                                       // out for the checks after the run.
                                       webpageClicks = clicks.count();
                                       box->btnClose->setFocus();
                                       // Nothing else closes the box in this test, so the run
                                       // ending in time shows that Enter pressed Close.
                                       QTest::keyClick(box->btnClose, Qt::Key_Return);
                                   });
    QVERIFY(!run.timedOut);
    QCOMPARE(run.classes.size(), qsizetype(1));
    QVERIFY(openAfterEnter);
    QCOMPARE(webpageClicks, 0);
    QVERIFY(recorder_->opened.isEmpty());
}

void TAboutBoxTest::DamagedPictureGivesBoxWithoutPicture() {
    // The first 40 bytes are kept, so the data begins like the real picture but breaks off into
    // plain text and cannot be decoded.
    QByteArray damaged = veltrana::AboutPictureJpeg().left(40);
    damaged += "garbage";
    bool closed = false;
    const TModalRun run = RunModal(
        [&] {
            // Built directly rather than through ShowAboutBox(), since the constructor is what
            // takes the picture's bytes.
            TAboutBox box(nullptr, damaged);
            box.SetTexts(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("N"));
            QVERIFY(box.pictureLabel->pixmap().isNull());
            // exec() blocks until the driving function clicks Close, and Accepted is the result
            // that Close gives. The box dies with this lambda, so the answer is kept outside it.
            closed = box.exec() == QDialog::Accepted;
        },
        [&](QWidget* modal) { qobject_cast<TAboutBox*>(modal)->btnClose->click(); });
    QVERIFY(!run.timedOut);
    QVERIFY(closed);
}

void TAboutBoxTest::OnlyWebAddressesReachTheBrowser() {
    // The refused rows fail in different ways: a scheme other than http or https, no scheme at
    // all, a web scheme with an empty host, text that is not a valid address, and nothing.
    const struct {
        const char* name;
        QString url;
        bool opened;
    } rows[] = {
        {"product page", veltrana::ProductPageUrl(), true},
        {"plain http", QStringLiteral("http://www.brenmoor.example/"), true},
        {"local program", QStringLiteral("file:///usr/bin/xterm"), false},
        {"ftp", QStringLiteral("ftp://ftp.brenmoor.example/veltrana.zip"), false},
        {"mail", QStringLiteral("mailto:someone@brenmoor.example"), false},
        {"bare path", QStringLiteral("/usr/bin/xterm"), false},
        {"no host", QStringLiteral("https:///view.php"), false},
        {"not an address", QStringLiteral("http://exa mple.example/ x"), false},
        {"empty", QString(), false},
    };
    for (const auto& row : rows) {
        // Emptied for each row, so the count below belongs to this address alone.
        recorder_->opened.clear();
        veltrana::OpenWebPage(row.url);
        QVERIFY2(recorder_->opened.size() == (row.opened ? 1 : 0), row.name);
        // first() needs a non-empty list. The check above has already left the test if an expected
        // address did not arrive.
        if (row.opened) QCOMPARE(recorder_->opened.first(), QUrl(row.url));
    }
}

// The tests show real widgets, so this main has to create a full QApplication.
QTEST_MAIN(TAboutBoxTest)
#include "about_box_test.moc"
