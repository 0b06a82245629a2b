/*
 * Drives a link-like label with synthetic mouse events and reads its colour back after them. A
 * press shows the active colour; a move over the label, or a left release over it, brings the link
 * colour back. Setting a link colour only stores it until the mouse acts, whereas underlining
 * applies at once. The table-driven test replays short step lists and counts clicks; the others
 * check the defaults, the order of recolouring and clicking, and the disabled look.
 */
#include "controls/hot_label.h"

#include <QApplication>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include "controls/hand_cursor.h"

using veltrana::THotLabel;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Moves without a pressed button do not always reach a widget through
// QTest::mouseMove on the offscreen platform, so the move is sent directly.
void Move(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
    // A move has no button of its own, so the button is NoButton and the pressed ones go into the
    // held mask. sendEvent delivers before it returns, so the colour can be checked right after.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

Qt::MouseButton ButtonOf(QChar c) {
    return c == 'L' ? Qt::LeftButton : c == 'R' ? Qt::RightButton : Qt::MiddleButton;
}

}  // namespace

class HotLabelTest : public QObject {
    Q_OBJECT
  private slots:
    void CreatedWithoutCaptionLooksLikeALink();
    void ColoursFollowTheMouse_data();
    void ColoursFollowTheMouse();
    void ClickHandlerSeesTheLinkColour();
    void NewLinkColourWaitsForTheMouse();
    void UnderlineChangesAtOnce();
    void DisabledLabelKeepsQtsDisabledLook();
};

void HotLabelTest::CreatedWithoutCaptionLooksLikeALink() {
    // Having no caption and having a null one must give the same label. The scoped pointer deletes
    // the label of the round even when a failed check returns early.
    for (THotLabel* label : {new THotLabel(), new THotLabel(QString())}) {
        QScopedPointer<THotLabel> owner(label);
        QCOMPARE(label->text(), QStringLiteral("Hot Label"));
        QCOMPARE(label->FontColor(), kBlue);
        QCOMPARE(label->ColorLink(), kBlue);
        QCOMPARE(label->ColorALink(), kRed);
        QVERIFY(label->UnderlineLink());
        QVERIFY(label->font().underline());
        QVERIFY(!label->font().bold());
        QCOMPARE(label->font().pointSize(), 8);
        // Arial itself or its metric twin.
        const QString family = QFontInfo(label->font()).family();
        QVERIFY2(family == "Arial" || family == "Liberation Sans", qPrintable(family));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QVERIFY(label->hasMouseTracking());  // moves with no button held must reach it
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(label->cursor().shape(), Qt::BitmapCursor);
        // Equal cache keys mean the same shared pixmap, not just one with equal pixels.
        QCOMPARE(label->cursor().pixmap().cacheKey(), veltrana::HandCursor().pixmap().cacheKey());
    }
    THotLabel named(QStringLiteral("Print Veltrana"));
    QCOMPARE(named.text(), QStringLiteral("Print Veltrana"));

    // The hand comes from the library's own resource, not Qt's fallback.
    const QCursor& hand = veltrana::HandCursor();
    QCOMPARE(hand.pixmap().size(), QSize(32, 32));
    QCOMPARE(hand.hotSpot(), QPoint(6, 0));
}

// Each step is an action and the colour expected after it: "pL" press, "rL"
// release over the label, "oL" release outside it (L, R or M button), "m" a
// move over the label with no button held, "h" a move with the left button
// held. B is blue, R red.
void HotLabelTest::ColoursFollowTheMouse_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<int>("clicks");
    // The colours string holds one letter per step: here pL must give R and rL must give B. A
    // string shorter than the step list would be indexed past its end.
    QTest::newRow("left press held still, released over") << QStringList{"pL", "rL"} << "RB" << 1;
    // The held move already turns the label blue, yet the release over it still counts as a click.
    QTest::newRow("left press, slightest move, release") << QStringList{"pL", "h", "rL"} << "RBB" << 1;
    // A release outside neither clicks nor recolours, so the label stays red until the next move
    // over it.
    QTest::newRow("left press released outside") << QStringList{"pL", "oL", "m"} << "RRB" << 0;
    QTest::newRow("left press dragged out and released") << QStringList{"pL", "h", "oL"} << "RBB" << 0;
    QTest::newRow("right press stays red until a move") << QStringList{"pR", "rR", "m"} << "RRB" << 0;
    QTest::newRow("middle press stays red until a move") << QStringList{"pM", "rM", "m"} << "RRB" << 0;
    QTest::newRow("two clicks") << QStringList{"pL", "rL", "pL", "rL"} << "RBRB" << 2;
}

void HotLabelTest::ColoursFollowTheMouse() {
    QFETCH(QStringList, steps);
    QFETCH(QString, colours);
    QFETCH(int, clicks);
    QWidget form;
    form.resize(300, 100);
    auto* label = new THotLabel(QStringLiteral("Link"), &form);
    label->setGeometry(10, 10, 100, 20);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    int clicked = 0;
    connect(label, &THotLabel::clicked, [&] { ++clicked; });

    const QPoint inside = label->rect().center();
    // In label coordinates this is (150, 50), beyond the 100 by 20 label on both axes.
    const QPoint outside(label->width() + 50, label->height() + 30);
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step == "m") {
            Move(label, inside);
        } else if (step == "h") {
            Move(label, inside + QPoint(1, 0), Qt::LeftButton);
        } else if (step[0] == 'p') {
            QTest::mousePress(label, ButtonOf(step[1]), Qt::NoModifier, inside);
        } else if (step[0] == 'r') {
            QTest::mouseRelease(label, ButtonOf(step[1]), Qt::NoModifier, inside);
        } else {
            QTest::mouseRelease(label, ButtonOf(step[1]), Qt::NoModifier, outside);
        }
        const QColor want = colours[i] == 'B' ? kBlue : kRed;
        // Checked inside the loop, since a later step can hide a wrong colour. The message counts
        // steps from 1.
        QVERIFY2(label->FontColor() == want, qPrintable(QString("after step %1 (%2)").arg(i + 1).arg(step)));
    }
    QCOMPARE(clicked, clicks);
}

void HotLabelTest::ClickHandlerSeesTheLinkColour() {
    THotLabel label;
    label.resize(100, 20);
    // Starts as an invalid colour, so the comparison below also fails when no click arrives. Blue
    // shows that the label is recoloured before the signal is emitted.
    QColor seen;
    connect(&label, &THotLabel::clicked, [&] { seen = label.FontColor(); });
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, label.rect().center());
    QCOMPARE(seen, kBlue);

    // The white-on-black footer link: both colours equal, so it never changes.
    THotLabel footer;
    footer.resize(100, 20);
    footer.SetColorLink(Qt::white);
    footer.SetColorALink(Qt::white);
    // The two setters above leave the shown colour alone, so without this call the label would
    // still be blue at the first check.
    footer.SetFontColor(Qt::white);
    QCOMPARE(footer.FontColor(), QColor(Qt::white));
    Move(&footer, footer.rect().center());
    QCOMPARE(footer.FontColor(), QColor(Qt::white));
    QTest::mousePress(&footer, Qt::LeftButton, Qt::NoModifier, footer.rect().center());
    QCOMPARE(footer.FontColor(), QColor(Qt::white));
    QTest::mouseRelease(&footer, Qt::LeftButton, Qt::NoModifier, footer.rect().center());
    QCOMPARE(footer.FontColor(), QColor(Qt::white));
}

void HotLabelTest::NewLinkColourWaitsForTheMouse() {
    THotLabel label;
    label.resize(100, 20);
    const QColor green(0, 128, 0);
    label.SetColorLink(green);
    QCOMPARE(label.ColorLink(), green);
    QCOMPARE(label.FontColor(), kBlue);
    Move(&label, label.rect().center());
    QCOMPARE(label.FontColor(), green);

    // The new active colour waits as well: the label stays green until a press, and a right press
    // is enough to show it.
    label.SetColorALink(Qt::black);
    QCOMPARE(label.FontColor(), green);
    QTest::mousePress(&label, Qt::RightButton, Qt::NoModifier, label.rect().center());
    QCOMPARE(label.FontColor(), QColor(Qt::black));
}

void HotLabelTest::UnderlineChangesAtOnce() {
    THotLabel label;
    label.SetUnderlineLink(false);
    QVERIFY(!label.UnderlineLink());
    QVERIFY(!label.font().underline());
    QCOMPARE(label.font().pointSize(), 8);
    label.SetUnderlineLink(true);
    QVERIFY(label.font().underline());
}

void HotLabelTest::DisabledLabelKeepsQtsDisabledLook() {
    QLabel plain;
    THotLabel label;
    label.setEnabled(false);
    // A plain QLabel supplies the expected colour, so the test holds under whatever palette the
    // platform gives.
    QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::WindowText),
             plain.palette().color(QPalette::Disabled, QPalette::WindowText));
}

QTEST_MAIN(HotLabelTest)
#include "hot_label_test.moc"
