// The folder tree's icons and type names come from what kind of entry a name
// is and its extension, never from reading the file: a file whose reading
// blocks (as /proc/kmsg does) must not stop the tree.
#include "ui/plain_icon_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "file_io.h"

using namespace veltrana;

class PlainIconProviderTest : public QObject {
    Q_OBJECT
  private slots:
    void TypeComesFromTheNameAndKind_data();
    void TypeComesFromTheNameAndKind();
};

// Files without a telling extension whose contents a MIME lookup would
// recognise: the type must not depend on them.
void PlainIconProviderTest::TypeComesFromTheNameAndKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");
    QTest::newRow("PDF without extension") << "report" << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") << "File";
    QTest::newRow("script without extension") << "run" << QByteArray("#!/bin/sh\necho hi\n") << "File";
    QTest::newRow("PNG named .txt") << "picture.txt" << QByteArray("\x89PNG\r\n\x1A\n") << "txt File";
    QTest::newRow("folder") << "sub" << QByteArray() << "Folder";
}

void PlainIconProviderTest::TypeComesFromTheNameAndKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (type == u"Folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        veltrana::test::WriteAll(path, content);
    }
    const QFileInfo info(path);
    QCOMPARE(PlainIconProvider()->type(info), type);
    QVERIFY(!PlainIconProvider()->icon(info).isNull());
}

QTEST_MAIN(PlainIconProviderTest)
#include "plain_icon_provider_test.moc"
