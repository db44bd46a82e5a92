// One helper thread beside the caller, running one job at a time: `qhost run`
// reads and converts the next frame and writes the last one on helpers while
// the filters work on this one. The plug-ins are never called from a helper.
#pragma once

#include <exception>
#include <functional>
#include <memory>

namespace qhost {

class Worker {
  public:
    Worker();
    // Waits for the job in hand (what it threw is dropped), then ends the thread.
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // Starts `job` on the helper thread, after waiting for the one before
    // (whose error is then dropped: call wait() first to see it).
    void start(std::function<void()> job);
    // Waits for the job started last, if any; rethrows what it threw.
    void wait();

    struct Thread;  // the platform's thread and signals

  private:
    std::unique_ptr<Thread> thread_;
};

}  // namespace qhost
