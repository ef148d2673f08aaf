/*
 * Runs a fixed list of jobs, on a worker thread or from the caller's loop. A job moves from
 * waiting to running to done in state_, and claim() lets just one thread make the first move, so
 * work(), runNext() and wait() can compete for jobs without running one twice. run() publishes the
 * result and wakes the waiters.
 */
#include "platform/portable/background_jobs.h"

#if KAV_HAVE_THREADS
#include <system_error>
#include <thread>
#endif

namespace kav {

// Defined here so that the header needs no <thread>.
struct BackgroundJobs::Worker {
#if KAV_HAVE_THREADS
    std::thread thread;
#endif
};

BackgroundJobs::BackgroundJobs(std::vector<std::function<void()>> jobs, Runner runner)
    : jobs_(std::move(jobs)), state_(std::make_unique<std::atomic<int>[]>(jobs_.size())) {
    for (std::size_t i = 0; i < jobs_.size(); ++i) state_[i].store(kWaiting);
#if KAV_HAVE_THREADS
    if (runner == Runner::Worker && !jobs_.empty()) {
        worker_ = std::make_unique<Worker>();
        try {
            // Started last, when every state is already set, because work() may begin claiming at
            // once.
            worker_->thread = std::thread([this] { work(); });
            threaded_ = true;
        } catch (const std::system_error&) {
            // No thread to be had: the caller runs the jobs.
        }
    }
#else
    (void)runner;
#endif
}

BackgroundJobs::~BackgroundJobs() { stop(); }

void BackgroundJobs::stop() {
    // work() looks at this between jobs, so the join below waits for at most the job in hand. The
    // joinable() test lets the destructor stop again after an explicit stop().
    quit_ = true;
#if KAV_HAVE_THREADS
    if (worker_ && worker_->thread.joinable()) worker_->thread.join();
#endif
}

bool BackgroundJobs::claim(std::size_t i) {
    int expected = kWaiting;
    // Succeeds only from kWaiting, so of two threads after the same job one gets false.
    return state_[i].compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel);
}

void BackgroundJobs::run(std::size_t i) {
    jobs_[i]();
    {
        // Under the lock, so that a waiter between its check and its sleep
        // cannot miss the news.
        std::lock_guard<std::mutex> lock(mutex_);
        state_[i].store(kDone, std::memory_order_release);
    }
    finished_.notify_all();
}

void BackgroundJobs::work() {
    for (std::size_t i = 0; i < jobs_.size() && !quit_; ++i)
        if (claim(i)) run(i);
}

bool BackgroundJobs::allDone() const {
    for (std::size_t i = 0; i < jobs_.size(); ++i)
        if (!done(i)) return false;
    return true;
}

void BackgroundJobs::runNext() {
    if (threaded_ || quit_) return;
    for (; next_ < jobs_.size(); ++next_)
        if (claim(next_)) {
            // next_ moves on before the job runs. Jobs that wait() has already taken fail the
            // claim and are passed over.
            run(next_++);
            return;
        }
}

void BackgroundJobs::wait(std::size_t i) {
    // This also runs a job that stop() dropped, as it is still waiting to be claimed.
    if (claim(i)) {
        run(i);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return done(i); });
}

}  // namespace kav
