// Work for a window on a worker thread, with its result delivered on the
// window's thread.
//
// A TBackgroundJob belongs to an object (a window) and lives no longer than
// it, usually as its member. Start runs work on QThreadPool's global pool;
// when it returns, done(result) runs on the owner's thread; when it throws,
// failed(message) runs there instead, with the exception's what(). Nothing is
// delivered once the job is destroyed, cancelled or started again: the
// worker posts under a lock that the job takes to let go of its owner, and a
// posted result that finds its run superseded is dropped.
//
// The work runs to its end even when nobody waits for it any more, so it
// must hold copies of what it reads, never references into the owner.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace veltrana {

class TBackgroundJob {
  public:
    explicit TBackgroundJob(QObject* owner) : owner_(owner) {}
    ~TBackgroundJob() { Cancel(); }
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // work: TResult() (TResult copyable or movable); done: void(TResult);
    // failed: void(const QString&).
    template <typename Work, typename Done, typename Failed>
    void Start(Work work, Done done, Failed failed) {
        using TResult = std::invoke_result_t<Work&>;
        Run(
            [work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
                auto result = std::make_shared<TResult>(work());
                return [done, result] { done(std::move(*result)); };
            },
            std::function<void(const QString&)>(std::move(failed)));
    }

    // Drops the result of the run under way, if any.
    void Cancel();

    // A run started and neither delivered nor dropped yet.
    bool Running() const { return run_ != nullptr; }

  private:
    // The link between one run and the owner: cleared (under the lock) when
    // the run is superseded or the job goes.
    struct TRun {
        std::mutex Mutex;
        QObject* Owner;
    };

    // work returns what is to run on the owner's thread.
    void Run(std::function<std::function<void()>()> work, std::function<void(const QString&)> failed);

    QObject* owner_;
    std::shared_ptr<TRun> run_;
};

}  // namespace veltrana
