// The window while a document's reader works on a hostile document (form
// objects that draw each other a million times): it keeps handling events,
// and Escape or the window's end stops the reading long before the reader's
// budget would. Responsiveness is shown by the events handled during the
// read; the time bound is generous (a fraction of the budget), as the
// machine may be busy.
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "analysis/document.h"
#include "file_io.h"
#include "hostile_documents.h"
#include "ui/main_window.h"

using namespace veltrana;
using veltrana::test::WriteAll;

class TReaderWaitTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void aLongReadKeepsTheWindowAliveAndStops_data();
    void aLongReadKeepsTheWindowAliveAndStops();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TAnalysis> analysis_;
    std::unique_ptr<TMainWindow> form_;
};

void TReaderWaitTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    analysis_ = std::make_unique<TAnalysis>(QFile::encodeName(dir_->path()).toStdString());
    form_ = std::make_unique<TMainWindow>(*analysis_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TReaderWaitTest::cleanup() {
    form_.reset();
    analysis_.reset();
    dir_.reset();
}

using TStop = std::function<void(TMainWindow&)>;
Q_DECLARE_METATYPE(TStop)

void TReaderWaitTest::aLongReadKeepsTheWindowAliveAndStops_data() {
    QTest::addColumn<TStop>("stop");
    QTest::newRow("Escape") << TStop([](TMainWindow& form) { QTest::keyClick(&form, Qt::Key_Escape); });
    // What closing the last window and a signal end in.
    QTest::newRow("the program ends") << TStop([](TMainWindow& form) {
        form.close();
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
}

void TReaderWaitTest::aLongReadKeepsTheWindowAliveAndStops() {
    QFETCH(TStop, stop);
    const QString pdf = QDir(dir_->path()).filePath(QStringLiteral("busy.pdf"));
    WriteAll(pdf, QByteArray::fromStdString(BusyPdf()));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    // After the wait cursor shows, when the window handles events again.
    QTimer::singleShot(800, form_.get(), [&] { stop(*form_); });
    QElapsedTimer elapsed;
    elapsed.start();
    form_->OpenDocument(pdf);
    const qint64 took = elapsed.elapsed();
    ticker.stop();
    QVERIFY2(ticks > 0, "no event handled while the reader worked");
    // The reader's budget is ten seconds of CPU time.
    QVERIFY2(took < 5000, qPrintable(QStringLiteral("the read went on for %1 ms").arg(took)));
    QCOMPARE(form_->statisticsLabel->text(), QString());
}

QTEST_MAIN(TReaderWaitTest)
#include "reader_wait_test.moc"
