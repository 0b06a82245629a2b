// The error box's message: a very long one (a path handed on by another
// start) keeps its start and its cause and loses its middle.
#include <QtTest>

#include "base/errors.h"
#include "ui/veltrana_application.h"

using namespace veltrana;

class TErrorBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void longPathsLoseTheirMiddle();
};

void TErrorBoxTest::longPathsLoseTheirMiddle() {
    QString shown;
    SetErrorReporter([&shown](const QString&, const QString& message) { shown = message; });
    const std::string shortPath = "/home/user/notes.docx";
    ReportException(EDamagedDocument(shortPath));
    QCOMPARE(shown, QStringLiteral("/home/user/notes.docx: damaged or unsafe document"));

    const std::string longPath = "/start/" + std::string(16 << 20, 'a') + "/end.docx";
    ReportException(EDamagedDocument(longPath));
    QVERIFY2(shown.size() < 1000, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.startsWith(QStringLiteral("/start/aaa")));
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.endsWith(QStringLiteral("aaa/end.docx: damaged or unsafe document")));
    SetErrorReporter({});
}

QTEST_MAIN(TErrorBoxTest)
#include "error_box_test.moc"
