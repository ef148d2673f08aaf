// Work that need not hold up the first frame: a fixed list of jobs that a
// worker thread runs where the platform has threads, and that the caller runs
// one at a time, from its frame loop, where it has none (the web build has
// no pthreads, and a thread that cannot start there cannot be caught). Either
// way a job waited for before its turn is run at once by the one waiting, so
// nothing waits on a job that nobody is running.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The web build without pthreads has std::thread, but no thread ever starts.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KAV_HAVE_THREADS 0
#else
#define KAV_HAVE_THREADS 1
#endif

namespace kav {

class BackgroundJobs {
public:
    enum class Runner {
        Worker,  // a thread of its own, where there are threads; else as Caller
        Caller,  // runNext() and wait() only
    };
    explicit BackgroundJobs(std::vector<std::function<void()>> jobs, Runner runner = Runner::Worker);
    // Stops: jobs not yet begun are dropped, a running one is waited for.
    ~BackgroundJobs();
    void stop();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // Whether a worker thread is running the jobs.
    bool threaded() const { return threaded_; }
    std::size_t size() const { return jobs_.size(); }
    // Whether job i has finished; its results may be read then.
    bool done(std::size_t i) const { return state_[i].load(std::memory_order_acquire) == kDone; }
    bool allDone() const;
    // Without a worker: runs the first job not yet begun, if any. With one, nothing.
    void runNext();
    // Returns once job i has finished, running it here if nobody has begun it.
    void wait(std::size_t i);

private:
    enum : int { kWaiting, kRunning, kDone };
    bool claim(std::size_t i);
    void run(std::size_t i);
    void work();

    std::vector<std::function<void()>> jobs_;
    std::unique_ptr<std::atomic<int>[]> state_;
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    bool threaded_ = false;
    std::size_t next_ = 0;  // where runNext looks first
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace kav
