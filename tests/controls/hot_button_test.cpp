/*
 * Checks how a link-like button looks when created and that only the left mouse button clicks it.
 * Defaults runs once for each row of Defaults_data, with the button on a form without a layout;
 * ClickFires uses a button that is never shown.
 */
#include "controls/hot_button.h"

#include <QSignalSpy>
#include <QTest>

using veltrana::THotButton;

class HotButtonTest : public QObject {
    Q_OBJECT
  private slots:
    void Defaults_data();
    void Defaults();
    void ClickFires();
};

void HotButtonTest::Defaults_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no caption") << QString() << "OK";
    QTest::newRow("empty caption") << ""
                                   << "OK";
    QTest::newRow("Cancel") << "Cancel"
                            << "Cancel";
}

void HotButtonTest::Defaults() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QWidget form;
    // A null QString stands for the constructor without a caption. The empty caption is not null,
    // so it goes through the other constructor and must still show OK.
    auto* button = caption.isNull() ? new THotButton(&form) : new THotButton(caption, &form);
    QCOMPARE(button->text(), shown);
    QCOMPARE(button->geometry(), QRect(0, 0, 85, 20));
    QVERIFY(button->autoRaise());
    QCOMPARE(button->font().pointSize(), 8);
    QVERIFY(button->font().underline());
    QVERIFY(!button->font().bold());
    QCOMPARE(button->palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 255));
    // Layout-free placement keeps the size after showing.
    form.show();
    QCOMPARE(button->size(), QSize(85, 20));
}

void HotButtonTest::ClickFires() {
    THotButton button(QStringLiteral("Cancel"));
    QSignalSpy spy(&button, &THotButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    QCOMPARE(spy.count(), 1);
    // The count stays at 1: a right click adds nothing.
    QTest::mouseClick(&button, Qt::RightButton, Qt::NoModifier, QPoint(40, 10));
    QCOMPARE(spy.count(), 1);
}

QTEST_MAIN(HotButtonTest)
#include "hot_button_test.moc"
