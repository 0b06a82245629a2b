// The link label and the link button from the keyboard, as buttons work: Tab
// reaches them (a mouse click does not take the focus), a dotted frame in
// the text colour shows the focus, and Enter or Space clicks them.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/hot_button.h"
#include "controls/hot_label.h"

using veltrana::THotButton;
using veltrana::THotLabel;

namespace {

const QColor kBlue(0, 0, 255);

// Pixels of the text colour along the left and right edges, where the text
// (centred, shorter than the control) never reaches.
int EdgePixelsOf(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x : {0, image.width() - 1}) count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

}  // namespace

class LinkKeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void ActsLikeAButton_data();
    void ActsLikeAButton();
    void DisabledLinkIsSkipped();
};

void LinkKeyboardTest::ActsLikeAButton_data() {
    QTest::addColumn<bool>("isLabel");
    QTest::newRow("THotLabel") << true;
    QTest::newRow("THotButton") << false;
}

void LinkKeyboardTest::ActsLikeAButton() {
    QFETCH(bool, isLabel);
    QWidget form;
    form.resize(240, 40);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(4, 4, 80, 22);
    QWidget* link = nullptr;
    std::unique_ptr<QSignalSpy> clicks;
    if (isLabel) {
        auto* label = new THotLabel(QStringLiteral("Print"), &form);
        clicks = std::make_unique<QSignalSpy>(label, &THotLabel::clicked);
        link = label;
    } else {
        auto* button = new THotButton(QStringLiteral("Cancel"), &form);
        clicks = std::make_unique<QSignalSpy>(button, &THotButton::clicked);
        link = button;
    }
    link->setGeometry(100, 4, 85, 20);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);

    // The mouse clicks as before and leaves the focus where it was.
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QCOMPARE(clicks->count(), 1);
    QCOMPARE(QApplication::focusWidget(), edit);
    const QImage unfocused = link->grab().toImage();
    QCOMPARE(EdgePixelsOf(unfocused, kBlue), 0);

    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), link);
    QTRY_VERIFY(EdgePixelsOf(link->grab().toImage(), kBlue) > 4);

    struct TKey {
        const char* Name;
        Qt::Key Key;
        bool Press;
        bool Release;
        int Clicks;
    };
    const TKey keys[] = {
        {"Enter", Qt::Key_Return, true, true, 1},         {"keypad Enter", Qt::Key_Enter, true, true, 1},
        {"Space pressed", Qt::Key_Space, true, false, 0}, {"Space released", Qt::Key_Space, false, true, 1},
        {"a letter", Qt::Key_A, true, true, 0},
    };
    for (const TKey& key : keys) {
        const int before = clicks->count();
        if (key.Press) QTest::keyPress(link, key.Key);
        if (key.Release) QTest::keyRelease(link, key.Key);
        QVERIFY2(clicks->count() == before + key.Clicks, key.Name);
    }
    // The colours stay those of the link.
    if (isLabel) QCOMPARE(static_cast<THotLabel*>(link)->FontColor(), kBlue);
    QCOMPARE(QApplication::focusWidget(), link);

    // Tab goes on past the link; the frame goes with the focus.
    QTest::keyClick(link, Qt::Key_Tab);
    QTRY_VERIFY(QApplication::focusWidget() != link);
    QCOMPARE(EdgePixelsOf(link->grab().toImage(), kBlue), 0);
}

void LinkKeyboardTest::DisabledLinkIsSkipped() {
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* link = new THotLabel(QStringLiteral("Print"), &form);
    auto* last = new QLineEdit(&form);
    link->setEnabled(false);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), last);
}

QTEST_MAIN(LinkKeyboardTest)
#include "link_keyboard_test.moc"
