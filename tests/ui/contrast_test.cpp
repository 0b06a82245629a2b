// Every text of the windows stands out from its background by at least
// kMinTextContrast, under a light and a dark palette, measured on the
// rendered windows: in each text's rectangle the background is the most
// common colour and the text the pixel that differs from it most.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "analysis/document.h"
#include "base/file_io.h"
#include "controls/hot_label.h"
#include "controls/palette_colors.h"
#include "ui/difficult_sentences_window.h"
#include "ui/file_list_box.h"
#include "ui/main_window.h"
#include "ui/occurrences_window.h"
#include "ui/veltrana_application.h"

using namespace veltrana;

namespace {

// A dark scheme as desktop themes ship it (window #222020, links #0986d3 and
// #a70b06, which are too dark on it as they are).
QPalette DarkPalette() {
    QPalette dark;
    // QPalette::All writes the role into the active, inactive and disabled groups at once, which
    // is why the two Disabled greys come after these calls.
    const auto set = [&](QPalette::ColorRole role, QRgb rgb) {
        dark.setColor(QPalette::All, role, QColor::fromRgb(rgb));
    };
    set(QPalette::WindowText, 0xffffffff);
    set(QPalette::Button, 0xff424245);
    set(QPalette::Light, 0xff979797);
    set(QPalette::Midlight, 0xff5e5c5b);
    set(QPalette::Dark, 0xff302f2e);
    set(QPalette::Mid, 0xff4a4947);
    set(QPalette::Text, 0xffffffff);
    set(QPalette::BrightText, 0xffffffff);
    set(QPalette::ButtonText, 0xffffffff);
    set(QPalette::Base, 0xff3d3d3d);
    set(QPalette::Window, 0xff222020);
    set(QPalette::Shadow, 0xffe7e4e0);
    set(QPalette::Highlight, 0xff12608a);
    set(QPalette::HighlightedText, 0xfff9f9f9);
    set(QPalette::Link, 0xff0986d3);
    set(QPalette::LinkVisited, 0xffa70b06);
    set(QPalette::AlternateBase, 0xff5c5b5a);
    set(QPalette::ToolTipBase, 0xff3f3f36);
    set(QPalette::ToolTipText, 0xffffffff);
    // The order matters: a later set() on WindowText or Text would replace this grey with white
    // again.
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return dark;
}

// The contrast of the text drawn in rect of image.
double TextContrast(const QImage& image, const QRect& rect) {
    // Pixels are counted by exact colour first, so ContrastRatio runs once per distinct colour and
    // not once per pixel.
    QHash<QRgb, int> counts;
    // A rectangle wholly outside the image leaves nothing to count. The loops then don't run and
    // the result stays 1, which is below kMinTextContrast and fails the check.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // right() and bottom() are the last pixel inside, hence <=: a rectangle 10 wide at x = 5
        // is read from 5 to 14.
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    // Starting at -1 lets the first colour win with any count. On a tie the colour met first in
    // the hash stays, and that order is not defined.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // 1 is the ratio of a colour to itself, so a rectangle of a single colour, with no text drawn,
    // gives 1.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ContrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(background)));
    return best;
}

// The rectangle of control in window's coordinates.
QRect In(const QWidget* window, const QWidget* control, QRect rect = {}) {
    // A default QRect is null and stands for the whole control. A rectangle that is passed must be
    // in the control's own coordinates.
    if (rect.isNull()) rect = control->rect();
    // mapTo() needs window to be an ancestor of control. Mapping the corner alone is enough, as
    // the size is the same in both.
    return QRect(control->mapTo(window, rect.topLeft()), rect.size());
}

// The rectangle of the characters from..to of a text box's document, in the
// viewport's coordinates.
template <class TEdit>
QRect TextRect(const TEdit* edit, int from, int to) {
    // Both cursors are made on the document, so the text box's own cursor and selection stay as
    // they are.
    QTextCursor start(edit->document());
    start.setPosition(from);
    QTextCursor end(edit->document());
    end.setPosition(to);
    // Each cursorRect is the thin caret before a character, and the union of the two spans the
    // characters between them if they are on one line. The left edge moves in by a pixel to leave
    // out the border with the character before.
    return edit->cursorRect(start).united(edit->cursorRect(end)).adjusted(1, 0, 0, 0);
}

// One measured text. The results are gathered through the whole test and checked at its end.
struct TMeasured {
    QString What;
    double Contrast;
};

}  // namespace

// Qt Test runs initTestCase() first, and both tests rely on the palette it stores.
// textsAreReadable() runs once for each row of its _data() slot.
class TContrastTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void textsAreReadable_data();
    void textsAreReadable();
    void paletteLinkColoursAreMadeReadable();

  private:
    QPalette lightPalette_;
};

void TContrastTest::initTestCase() {
    // The style is set before its standard palette is asked for, and Fusion draws alike on the
    // desktop platforms.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    lightPalette_ = QApplication::style()->standardPalette();
    // QFAIL records the failure and returns from the lambda alone, so the code that reported the
    // error goes on.
    SetErrorReporter([](const QString&, const QString& message) { QFAIL(qPrintable(message)); });
}

void TContrastTest::textsAreReadable_data() {
    // The column's name and type must match QFETCH in the test.
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void TContrastTest::textsAreReadable() {
    QFETCH(bool, dark);
    // Set before any window is made, so that each is built with this palette. It is not put back,
    // so the other test takes its palettes explicitly.
    QApplication::setPalette(dark ? DarkPalette() : lightPalette_);
    QCOMPARE(IsDarkPalette(QApplication::palette()), dark);

    QTemporaryDir appDir;
    QTemporaryDir docs;
    const QString doc = QDir(docs.path()).filePath(QStringLiteral("hard.txt"));
    {
        // An empty second document, so that the file list has an item besides the opened one.
        QFile other(QDir(docs.path()).filePath(QStringLiteral("other.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
    }
    {
        // The block ends the QFile's life, which writes out and closes the file before
        // OpenDocument() reads it.
        QFile file(doc);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "x The incomprehensibility of institutional communication is unquestionably "
            "extraordinary and organisational. The cat sat. The cat sat again on the mat.\n");
    }
    // Declared before the form that is built on it, so it is destroyed after it.
    TAnalysis analysis(QFile::encodeName(appDir.path()).toStdString());
    TMainWindow form(analysis);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.OpenDocument(doc);
    QVERIFY(form.printLink->isEnabled());

    QList<TMeasured> measured;
    // Takes rect in window's coordinates, which is what In() returns. The window is grabbed anew
    // at each call, because links, tabs and colours change between the calls.
    const auto measure = [&](QWidget* window, const QString& what, const QRect& rect) {
        const QImage image = window->grab().toImage();
        // The variable names a folder; when it is set, each measured rectangle is also saved there
        // four times enlarged, for example as "aboutLink pressed-dark.png".
        if (qEnvironmentVariableIsSet("VELTRANA_CONTRAST_SHOTS"))
            image.copy(rect)
                .scaled(rect.size() * 4)
                .save(qEnvironmentVariable("VELTRANA_CONTRAST_SHOTS") + u'/' + what +
                      (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
        measured.append({what, TextContrast(image, rect)});
    };
    for (QLabel* label : {form.statisticsHeading, form.statisticsLabel, form.readabilityLabel,
                          static_cast<QLabel*>(form.difficultSentencesLink), static_cast<QLabel*>(form.printLink),
                          static_cast<QLabel*>(form.printerFontLink), static_cast<QLabel*>(form.aboutLink),
                          static_cast<QLabel*>(form.siteLink)})
        measure(&form, label->objectName(), In(&form, label));
    // The link pressed; on a light palette it is the designed red for the
    // moment of the click.
    if (dark) {
        // A press without a release keeps the link in its pressed colour while the window is
        // grabbed.
        QTest::mousePress(form.aboutLink, Qt::LeftButton, {}, form.aboutLink->rect().center());
        measure(&form, QStringLiteral("aboutLink pressed"), In(&form, form.aboutLink));
        // No release follows, so the normal colour is put back by hand.
        form.aboutLink->SetFontColor(form.aboutLink->ColorLink());
    }
    // An item that is not selected: the selection's colours are the theme's.
    QCOMPARE(form.fileList->count(), 2);
    measure(&form, QStringLiteral("fileList item"),
            In(&form, form.fileList->viewport(),
               form.fileList->visualItemRect(form.fileList->item(1)).adjusted(2, 1, -2, -1)));

    // The tab must be the current one before its widgets are measured, as a hidden page is not
    // drawn.
    form.tabs->setCurrentWidget(form.frequencyTab);
    QVERIFY(form.wordList->count() > 0);
    measure(&form, QStringLiteral("wordList item"),
            In(&form, form.wordList->viewport(),
               form.wordList->visualItemRect(form.wordList->item(0)).adjusted(2, 0, -2, 0)));
    measure(&form, QStringLiteral("viewOccurrencesLink"), In(&form, form.viewOccurrencesLink));

    // The occurrences window: its explanation line and the highlighted word.
    {
        TOccurrencesWindow occurrences;
        occurrences.ShowText("cat", 2, "Line 1:\r\nThe cat sat. The cat sat again.\r\n\r\n", false);
        occurrences.show();
        QVERIFY(QTest::qWaitForWindowExposed(&occurrences));
        measure(&occurrences, QStringLiteral("occurrences heading"), In(&occurrences, occurrences.readabilityHeading));
        measure(&occurrences, QStringLiteral("occurrences Close"), In(&occurrences, occurrences.hbClose));
        const QString text = occurrences.occurrencesText->toPlainText();
        // A block's end is one character in the plain text as in the document, so an index in this
        // string serves as a cursor position.
        const int at = static_cast<int>(text.indexOf(QStringLiteral("cat")));
        QVERIFY(at > 0);
        measure(&occurrences, QStringLiteral("highlighted word"),
                In(&occurrences, occurrences.occurrencesText->viewport(),
                   TextRect(occurrences.occurrencesText, at, at + 3)));
        // In "cat sat" the second word begins 4 characters after the first, so at + 4 to at + 7 is
        // an ordinary word beside the highlighted one.
        measure(&occurrences, QStringLiteral("occurrence text"),
                In(&occurrences, occurrences.occurrencesText->viewport(),
                   TextRect(occurrences.occurrencesText, at + 4, at + 7)));
    }

    // The difficult sentences view: a strongly tinted sentence.
    {
        TDifficultSentencesWindow sentences;
        sentences.Load(analysis.DocPath, kDefaultTargetGrade);
        sentences.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sentences));
        // Load() by path returns before the document is read; this runs the event loop until the
        // text is there.
        QTRY_VERIFY(sentences.IsReady());
        QTest::qWait(50);  // the marks are laid once the text box has its size
        int tinted = -1;
        for (int k = 0; k < static_cast<int>(sentences.Analysis().Sentences.size()); ++k) {
            if (sentences.Analysis().Sentences[size_t(k)].Band == TBand::VeryHard) tinted = k;
        }
        QVERIFY(tinted >= 0);
        const int from = sentences.SentenceStart(tinted);
        measure(&sentences, QStringLiteral("tinted sentence"),
                In(&sentences, sentences.edText->viewport(), TextRect(sentences.edText, from + 1, from + 4)));
    }

    // The ratio is logged before its check, so after a failure the last line logged is the text
    // that failed.
    for (const TMeasured& m : std::as_const(measured)) {
        qInfo("%s: %.2f:1", qPrintable(m.What), m.Contrast);
        QVERIFY2(m.Contrast >= kMinTextContrast, qPrintable(QStringLiteral("%1: %2:1").arg(m.What).arg(m.Contrast)));
    }
}

// The palette's own colours, as given and as the links draw them.
void TContrastTest::paletteLinkColoursAreMadeReadable() {
    const QPalette dark = DarkPalette();
    const QColor window = dark.color(QPalette::Window);
    // The premise of the test: the link colour as given is too dark, otherwise the next checks
    // would prove nothing.
    QVERIFY(ContrastRatio(dark.color(QPalette::Link), window) < kMinTextContrast);
    QVERIFY(ContrastRatio(LinkColor(dark), window) >= kMinTextContrast);
    QVERIFY(ContrastRatio(ActiveLinkColor(dark), window) >= kMinTextContrast);
    // Still recognisably the palette's blue and red.
    QCOMPARE(LinkColor(dark).hue(), dark.color(QPalette::Link).hue());
    // Hue is a whole number of degrees and the channels are whole numbers too, so a changed
    // lightness may move it slightly.
    QVERIFY(std::abs(ActiveLinkColor(dark).hue() - dark.color(QPalette::LinkVisited).hue()) <= 2);
    // A light palette keeps the designed colours; a readable colour stays.
    QCOMPARE(LinkColor(lightPalette_), QColor(0, 0, 255));
    QCOMPARE(ActiveLinkColor(lightPalette_), QColor(255, 0, 0));
    QCOMPARE(ReadableOn(Qt::white, Qt::black), QColor(Qt::white));
    // The greatest ratio there is: (1 + 0.05) / (0 + 0.05) = 21.
    QCOMPARE(ContrastRatio(Qt::white, Qt::black), 21.0);
}

QTEST_MAIN(TContrastTest)
#include "contrast_test.moc"
