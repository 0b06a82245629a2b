// The background job: the result and the error reach the owner on its own
// thread; nothing reaches an owner that has gone, a job started again or a
// job cancelled.
#include "ui/background_job.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>
#include <semaphore>
#include <stdexcept>

using namespace veltrana;

namespace {

// What a job delivered, and on which thread.
struct TSink : QObject {
    // The sink is the job's owner and also holds it, so destroying the sink ends both together.
    TBackgroundJob Job{this};
    QStringList Got;
    QThread* DeliveredOn = nullptr;
};

}  // namespace

class TBackgroundJobTest : public QObject {
    Q_OBJECT
  private slots:
    void deliversTheResultOrTheErrorOnTheOwnersThread_data();
    void deliversTheResultOrTheErrorOnTheOwnersThread();
    void aLaterStartSupersedesAnEarlierOne();
    void nothingReachesAGoneOrCancelledOwner_data();
    void nothingReachesAGoneOrCancelledOwner();
};

void TBackgroundJobTest::deliversTheResultOrTheErrorOnTheOwnersThread_data() {
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("expected");
    QTest::newRow("result") << false << QStringLiteral("done 42");
    QTest::newRow("error") << true << QStringLiteral("failed no such file");
}

void TBackgroundJobTest::deliversTheResultOrTheErrorOnTheOwnersThread() {
    QFETCH(bool, throws);
    QFETCH(QString, expected);
    TSink sink;
    // Written on the worker's thread and read on this one, hence atomic.
    std::atomic<QThread*> workedOn = nullptr;
    // A move-only result passes through.
    sink.Job.Start(
        [throws, &workedOn] {
            workedOn = QThread::currentThread();
            // The exception's text is what the error function receives, giving "failed no such
            // file".
            if (throws) throw std::runtime_error("no such file");
            return std::make_unique<int>(42);
        },
        [&sink](std::unique_ptr<int> value) {
            sink.Got << QStringLiteral("done %1").arg(*value);
            sink.DeliveredOn = QThread::currentThread();
        },
        [&sink](const QString& message) {
            sink.Got << QStringLiteral("failed ") + message;
            sink.DeliveredOn = QThread::currentThread();
        });
    // Delivery needs this thread's event loop, which does not run until the QTRY_COMPARE below.
    // The job therefore still counts as running, however fast the work was.
    QVERIFY(sink.Job.Running());
    QTRY_COMPARE(sink.Got, QStringList{expected});
    QVERIFY(workedOn != QThread::currentThread());
    QCOMPARE(sink.DeliveredOn, QThread::currentThread());
    QVERIFY(!sink.Job.Running());
}

void TBackgroundJobTest::aLaterStartSupersedesAnEarlierOne() {
    TSink sink;
    // Starts at 0, so the first work blocks until the test releases it. That fixes the order: the
    // second result arrives while the first is still pending.
    std::binary_semaphore release(0);
    std::atomic<bool> firstDone = false;
    sink.Job.Start(
        [&release, &firstDone] {
            release.acquire();
            firstDone = true;
            return 1;
        },
        [&sink](int value) { sink.Got << QString::number(value); }, [](const QString&) {});
    // Has to run beside the blocked first work; if it queued behind it, the 2 would not arrive.
    sink.Job.Start([] { return 2; }, [&sink](int value) { sink.Got << QString::number(value); }, [](const QString&) {});
    QTRY_COMPARE(sink.Got, QStringList{QStringLiteral("2")});
    release.release();
    // The first work uses local variables of this function, so the test waits for it before they
    // go.
    QTRY_VERIFY(firstDone);
    // Whatever the first run posted has had its chance to arrive.
    QTest::qWait(50);
    QCOMPARE(sink.Got, QStringList{QStringLiteral("2")});
}

void TBackgroundJobTest::nothingReachesAGoneOrCancelledOwner_data() {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("owner destroyed") << true;
    QTest::newRow("job cancelled") << false;
}

void TBackgroundJobTest::nothingReachesAGoneOrCancelledOwner() {
    QFETCH(bool, destroy);
    auto sink = std::make_unique<TSink>();
    std::binary_semaphore release(0);
    std::atomic<bool> finished = false;
    // Shared and captured by value, so a late delivery would still count safely after the sink is
    // destroyed.
    auto delivered = std::make_shared<std::atomic<int>>(0);
    sink->Job.Start(
        [&release, &finished] {
            release.acquire();
            finished = true;
            return 1;
        },
        [delivered](int) { ++*delivered; }, [delivered](const QString&) { ++*delivered; });
    if (destroy) {
        // The work is still blocked here and is released only afterwards, so a destructor that
        // waited for it would hang.
        sink.reset();
    } else {
        sink->Job.Cancel();
        // Cancelling takes effect at once, although the worker has not finished.
        QVERIFY(!sink->Job.Running());
    }
    release.release();
    QTRY_VERIFY(finished);
    // finished is set before the work returns, so a wrongly posted result gets time to arrive
    // before the count is checked.
    QTest::qWait(50);
    QCOMPARE(delivered->load(), 0);
}

// Threads and an event loop are enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TBackgroundJobTest)
#include "background_job_test.moc"
