#include "ui/background_job.h"

#include <QThreadPool>
#include <exception>

namespace veltrana {

void TBackgroundJob::Cancel() {
    if (!run_) return;
    std::lock_guard lock(run_->Mutex);
    run_->Owner = nullptr;
    run_.reset();
}

void TBackgroundJob::Run(std::function<std::function<void()>()> work, std::function<void(const QString&)> failed) {
    Cancel();
    run_ = std::make_shared<TRun>();
    run_->Owner = owner_;
    QThreadPool::globalInstance()->start([this, run = run_, work = std::move(work), failed = std::move(failed)] {
        std::function<void()> deliver;
        try {
            deliver = work();
        } catch (const std::exception& e) {
            deliver = [failed, message = QString::fromUtf8(e.what())] { failed(message); };
        } catch (...) {
            deliver = [failed] { failed(QStringLiteral("Unknown error")); };
        }
        std::lock_guard lock(run->Mutex);
        if (run->Owner == nullptr) return;
        // On the owner's thread the run may have been superseded since; while
        // it has not, the job (which lets go of the run first) is still there.
        QMetaObject::invokeMethod(
            run->Owner,
            [this, run, deliver = std::move(deliver)] {
                {
                    std::lock_guard check(run->Mutex);
                    if (run->Owner == nullptr) return;
                }
                run_.reset();
                deliver();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace veltrana
