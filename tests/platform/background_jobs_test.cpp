/*
 * Checks the order in which a job list runs its work, with the caller stepping it and with a
 * worker where threads exist. Caller-run tests record job numbers in a shared log and compare the
 * sequence after each step, wait or stop. The worker test has jobs fill a results array instead,
 * read back after each wait.
 */
#include "platform/portable/background_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace kav {
namespace {

// Jobs that note the order they ran in.
struct Log {
    std::vector<int> ran;
    // The jobs hold a pointer to this Log, so it must outlive them. Appends take no lock, which
    // suits only caller-run lists.
    std::vector<std::function<void()>> jobs(int n) {
        std::vector<std::function<void()>> out;
        for (int i = 0; i < n; ++i) out.emplace_back([this, i] { ran.push_back(i); });
        return out;
    }
};

TEST(BackgroundJobs, WithoutAThreadEachStepRunsTheNextJobAndNoMore) {
    Log log;
    BackgroundJobs jobs(log.jobs(3), BackgroundJobs::Runner::Caller);
    EXPECT_FALSE(jobs.threaded());
    EXPECT_TRUE(log.ran.empty());
    jobs.runNext();
    EXPECT_EQ(log.ran, std::vector<int>{0});
    EXPECT_TRUE(jobs.done(0));
    EXPECT_FALSE(jobs.done(1));
    jobs.runNext();
    jobs.runNext();
    jobs.runNext();  // nothing left
    EXPECT_EQ(log.ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(jobs.allDone());
}

TEST(BackgroundJobs, AJobWaitedForBeforeItsTurnRunsAtOnceAndOnlyOnce) {
    Log log;
    BackgroundJobs jobs(log.jobs(4), BackgroundJobs::Runner::Caller);
    jobs.wait(2);
    EXPECT_EQ(log.ran, std::vector<int>{2});
    jobs.wait(2);
    // The turn passes over job 2, already run, giving 2, 0, 1, 3.
    for (int i = 0; i < 4; ++i) jobs.runNext();
    EXPECT_EQ(log.ran, (std::vector<int>{2, 0, 1, 3}));
}

TEST(BackgroundJobs, AStoppedListRunsNothingMoreUnlessAJobIsWaitedFor) {
    Log log;
    BackgroundJobs jobs(log.jobs(3), BackgroundJobs::Runner::Caller);
    jobs.runNext();
    jobs.stop();
    jobs.runNext();
    EXPECT_EQ(log.ran, std::vector<int>{0});
    jobs.wait(2);
    EXPECT_EQ(log.ran, (std::vector<int>{0, 2}));
}

TEST(BackgroundJobs, AWorkerRunsThemAllAndWaitingSeesTheirResults) {
    std::vector<int> results(50, -1);
    std::vector<std::function<void()>> work;
    for (int i = 0; i < 50; ++i) work.emplace_back([&results, i] { results[i] = i * i; });
    BackgroundJobs jobs(std::move(work));
    EXPECT_EQ(jobs.threaded(), KAV_HAVE_THREADS == 1);
    // Waiting from the last job backwards asks for results out of queue order.
    for (int i = 49; i >= 0; --i) {
        jobs.wait(static_cast<std::size_t>(i));
        EXPECT_EQ(results[i], i * i);
    }
    EXPECT_TRUE(jobs.allDone());
}

}  // namespace
}  // namespace kav
