// Window placement on an 800 by 800 primary screen whose windows have a
// frame: the offscreen platform, and an X server with a window manager, which
// adds the frame only once a window is mapped. Dialogs centred over their
// owner, the stored placement applied when a window is shown, and a placement
// stored and read back unchanged.
#include "ui/placement.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "file_io.h"
#include "ui/settings.h"

using namespace veltrana;

namespace {

const QByteArray kNoFile = "<no file>";

using veltrana::test::ReadAll;
using veltrana::test::WriteAll;

// A window that applies its stored placement when it is first shown, as the
// main window does (before its native window exists), and starts at the main
// window's designed place and size.
class TPlacedWindow : public QWidget {
  public:
    TPlacedWindow(QString fileName, QString prefix) : FileName(std::move(fileName)), Prefix(std::move(prefix)) {
        move(208, 165);
        resize(kDesignedClientSize);
    }

    void setVisible(bool visible) override {
        if (visible && !Loaded) {
            Loaded = true;
            LoadFormPlacement(this, FileName, Prefix);
        }
        QWidget::setVisible(visible);
    }

  private:
    QString FileName;
    QString Prefix;
    bool Loaded = false;
};

// Shown, with the frame that the desktop puts around it (a window manager
// reports it a little after the window appears).
bool ShowFramed(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    return QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); });
}

// The frame the platform draws around a window.
QMargins FrameOfShownWindow() {
    QWidget probe;
    if (!ShowFramed(&probe)) return {};
    const QRect frame = probe.frameGeometry();
    const QRect inner = probe.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void CentersDialogOverOwner_data();
    void CentersDialogOverOwner();
    void AppliesStoredPlacement_data();
    void AppliesStoredPlacement();
    void StoredPlacementReadsBackUnchanged();
    void SaveNeedsTheFileAndAPrefix_data();
    void SaveNeedsTheFileAndAPrefix();
    void SaveReplacesOnlyItsOwnPrefix();

  private:
    QMargins Frame;
    std::unique_ptr<QTemporaryDir> Dir;
    QString IniFile;
};

void PlacementTest::initTestCase() {
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(800, 800));
    Frame = FrameOfShownWindow();
    // Without a frame, outer and inner sizes would be the same and the tests
    // could not tell them apart.
    QVERIFY(Frame.left() > 0 && Frame.top() > 0);
}

void PlacementTest::init() {
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    IniFile = Dir->path() + QStringLiteral("/Veltrana.ini");
}

// Rectangles are outer bounds (frame included); the screen is 800 by 800.
void PlacementTest::CentersDialogOverOwner_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("centred") << QRect(200, 100, 400, 300) << QSize(200, 100) << QPoint(300, 200);
    QTest::newRow("owner at the right edge: 20 pixels inside")
        << QRect(600, 100, 200, 300) << QSize(300, 100) << QPoint(480, 200);
    QTest::newRow("owner at the bottom edge: 20 pixels inside")
        << QRect(100, 650, 300, 150) << QSize(200, 200) << QPoint(150, 580);
    QTest::newRow("owner partly off the left edge") << QRect(-300, 100, 400, 300) << QSize(200, 100) << QPoint(20, 200);
    QTest::newRow("owner partly above the top") << QRect(100, -400, 300, 300) << QSize(100, 100) << QPoint(200, 20);
    QTest::newRow("dialog larger than the screen ends at a negative position")
        << QRect(300, 300, 400, 300) << QSize(900, 850) << QPoint(-120, -70);
    QTest::newRow("dialog larger than the screen, owner far left")
        << QRect(100, 100, 400, 300) << QSize(900, 300) << QPoint(20, 100);
    QTest::newRow("odd difference truncates toward zero")
        << QRect(100, 100, 201, 101) << QSize(204, 104) << QPoint(99, 99);
}

void PlacementTest::CentersDialogOverOwner() {
    QFETCH(QRect, owner);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    // A window manager moves windows that stick out of the screen as it
    // likes (openbox keeps title bars on it): such rows are for the
    // offscreen platform, which places windows as asked.
    const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
    if (QGuiApplication::platformName() != QStringLiteral("offscreen") &&
        (!screen.contains(owner) || !screen.contains(QRect(expected, dialog))))
        QSKIP("the window manager keeps windows on the screen");

    QWidget ownerWindow;
    ownerWindow.move(owner.topLeft());
    ownerWindow.resize(owner.size().shrunkBy(Frame));
    QVERIFY(ShowFramed(&ownerWindow));
    QTRY_COMPARE(ownerWindow.frameGeometry(), owner);

    // A dialog is centred before it is shown, when it has no frame yet.
    QWidget dialogWindow(&ownerWindow, Qt::Dialog);
    dialogWindow.resize(dialog.shrunkBy(Frame));
    CenterOnForm(&ownerWindow, &dialogWindow);
    QVERIFY(ShowFramed(&dialogWindow));
    QTRY_COMPARE(dialogWindow.frameGeometry(), QRect(expected, dialog));
}

// The window starts at 208,165 with the designed size (638 by 297). kNoFile means no
// file; "onScreen" asks for a window brought back onto the primary screen.
void PlacementTest::AppliesStoredPlacement_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("onScreen");
    const QPoint designedPos(208, 165);
    const QSize designedSize = kDesignedClientSize;

    QTest::newRow("all four keys") << QByteArray("FormHeight=324\r\nFormLeft=100\r\nFormTop=50\r\nFormWidth=646\r\n")
                                   << "Form" << QPoint(100, 50) << QSize(646, 324) << false;
    QTest::newRow("width without height")
        << QByteArray("FormWidth=660\r\n") << "Form" << designedPos << QSize(660, 297) << false;
    QTest::newRow("values that are no integers leave the value")
        << QByteArray("FormHeight=abc\r\nFormLeft=\r\nFormTop=12px\r\nFormWidth= 760\r\n") << "Form" << designedPos
        << QSize(760, 297) << false;
    QTest::newRow("key case ignored, hex value")
        << QByteArray("formleft=$64\r\nFORMTOP=x20\r\n") << "Form" << QPoint(100, 32) << designedSize << false;
    QTest::newRow("duplicate keys: the first counts")
        << QByteArray("FormLeft=10\r\nFormLeft=20\r\n") << "Form" << QPoint(10, 165) << designedSize << false;
    QTest::newRow("partly off the screen stays as stored")
        << QByteArray("FormLeft=700\r\nFormTop=750\r\n") << "Form" << QPoint(700, 750) << designedSize << false;
    QTest::newRow("off every screen: back on the primary screen")
        << QByteArray("FormLeft=-5000\r\nFormTop=-5000\r\nFormWidth=760\r\n") << "Form" << QPoint() << QSize(760, 297)
        << true;
    QTest::newRow("just off the right edge")
        << QByteArray("FormLeft=800\r\nFormTop=10\r\n") << "Form" << QPoint() << designedSize << true;
    QTest::newRow("largest integer position")
        << QByteArray("FormLeft=2147483647\r\nFormTop=2147483647\r\n") << "Form" << QPoint() << designedSize << true;
    QTest::newRow("another prefix") << QByteArray("FormLeft=10\r\nDlgLeft=30\r\nDlgHeight=350\r\n") << "Dlg"
                                    << QPoint(30, 165) << QSize(kDesignedClientSize.width(), 350) << false;
    // Sizes that would hide the window or ask for a giant one are kept
    // between the designed size and the screen's work area.
    QTest::newRow("zero size") << QByteArray("FormHeight=0\r\nFormWidth=0\r\n") << "Form" << designedPos << designedSize
                               << false;
    QTest::newRow("negative size") << QByteArray("FormHeight=-20\r\nFormWidth=-1\r\n") << "Form" << designedPos
                                   << designedSize << false;
    QTest::newRow("$FFFFFFFF size") << QByteArray("FormHeight=$FFFFFFFF\r\nFormWidth=$FFFFFFFF\r\n") << "Form"
                                    << designedPos << designedSize << false;
    QTest::newRow("one pixel wide") << QByteArray("FormWidth=1\r\n") << "Form" << designedPos << designedSize << false;
    QTest::newRow("just below the designed size")
        << QByteArray("FormHeight=296\r\nFormWidth=637\r\n") << "Form" << designedPos << designedSize << false;
    QTest::newRow("largest integer size") << QByteArray(
                                                 "FormLeft=0\r\nFormTop=0\r\nFormHeight=2147483647\r\n"
                                                 "FormWidth=2147483647\r\n")
                                          << "Form" << QPoint(0, 0) << QSize(800, 800) << false;
    QTest::newRow("empty prefix") << QByteArray("FormLeft=10\r\n=30\r\nLeft=30\r\n") << "" << designedPos
                                  << designedSize << false;
    QTest::newRow("empty file") << QByteArray("") << "Form" << designedPos << designedSize << false;
    QTest::newRow("no file") << kNoFile << "Form" << designedPos << designedSize << false;
}

void PlacementTest::AppliesStoredPlacement() {
    QFETCH(QByteArray, file);
    QFETCH(QString, prefix);
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);
    QFETCH(bool, onScreen);

    if (file != kNoFile) WriteAll(IniFile, file);
    TPlacedWindow window(IniFile, prefix);
    QVERIFY(ShowFramed(&window));

    QCOMPARE(window.size(), size);
    if (onScreen) {
        QTRY_VERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(window.frameGeometry()),
                     qPrintable(QStringLiteral("frame at %1,%2").arg(window.pos().x()).arg(window.pos().y())));
    } else {
        QTRY_COMPARE(window.frameGeometry().topLeft(), pos);
    }
    QCOMPARE(QFile::exists(IniFile), file != kNoFile);
}

// What is stored at exit, when the window is already closed, is applied at
// the next start and stored again the same: the window neither moves nor
// grows by its frame from run to run.
void PlacementTest::StoredPlacementReadsBackUnchanged() {
    const QString appDir = Dir->path() + u'/';
    const QString prefix = QStringLiteral("Form");
    TSettings settings;
    settings.OpenDir = appDir;

    QWidget first;
    first.move(123, 77);
    first.resize(661, 399);
    QVERIFY(ShowFramed(&first));
    QTRY_COMPARE(first.frameGeometry().topLeft(), QPoint(123, 77));
    const QRect firstFrame = first.frameGeometry();
    const QRect firstInner = first.geometry();
    first.close();
    SaveSettings(appDir, settings);
    SaveFormPlacement(&first, IniFile, prefix);
    const QByteArray stored = ReadAll(IniFile);
    QVERIFY(stored.startsWith("FormHeight=399\r\nFormLeft=123\r\nFormTop=77\r\nFormWidth=661\r\n"));

    for (int run = 0; run < 3; ++run) {
        TPlacedWindow next(IniFile, prefix);
        QVERIFY(ShowFramed(&next));
        QTRY_COMPARE(next.frameGeometry(), firstFrame);
        QTRY_COMPARE(next.geometry(), firstInner);
        next.close();
        SaveSettings(appDir, settings);
        SaveFormPlacement(&next, IniFile, prefix);
        QCOMPARE(ReadAll(IniFile), stored);
    }
}

void PlacementTest::SaveNeedsTheFileAndAPrefix_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("no file") << false << "Form";
    QTest::newRow("empty prefix") << true << "";
}

void PlacementTest::SaveNeedsTheFileAndAPrefix() {
    QFETCH(bool, fileExists);
    QFETCH(QString, prefix);
    const QByteArray content = "b=1\na=2\n";
    if (fileExists) WriteAll(IniFile, content);
    QWidget window;
    SaveFormPlacement(&window, IniFile, prefix);
    QCOMPARE(QFile::exists(IniFile), fileExists);
    if (fileExists) QCOMPARE(ReadAll(IniFile), content);
}

// The dialog placement of another prefix is kept; of duplicate lines only
// the first is replaced, as the lookup only ever sees the first.
void PlacementTest::SaveReplacesOnlyItsOwnPrefix() {
    WriteAll(IniFile, "DlgLeft=5\r\nformleft=1\r\nFormLeft=2\r\nPrintSize=10\r\n");
    QWidget window;
    window.move(40, 30);
    window.resize(320, 200);
    QVERIFY(ShowFramed(&window));
    QTRY_COMPARE(window.pos(), QPoint(40, 30));
    SaveFormPlacement(&window, IniFile, QStringLiteral("Form"));
    QCOMPARE(ReadAll(IniFile), QByteArray("DlgLeft=5\r\nFormHeight=200\r\nFormLeft=2\r\nFormLeft=40\r\nFormTop=30\r\n"
                                          "FormWidth=320\r\nPrintSize=10\r\n"));
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
