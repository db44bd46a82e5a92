/*
 * Runs one job at a time on a helper thread and hands its result back to the caller. start() first
 * waits out the previous job, clears the stored error, hands over the new job and marks it busy.
 * wait() blocks until the job is done and rethrows what it threw. On Windows two auto-reset events
 * carry the handover, and if they or the thread cannot be created the jobs run inline in start().
 * Elsewhere a mutex and a condition variable guard the same fields.
 */
#include "host/worker.h"

#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace qhost {

namespace {

// The job, on the helper thread; nothing it throws leaves it.
void run_job(std::function<void()> &job, std::exception_ptr &error) {
    try {
        job();
    } catch (...) {
        error = std::current_exception();
    }
    // Clearing the job destroys what it captured as soon as it ends, on the helper thread, instead
    // of when the next job replaces it.
    job = nullptr;
}

}  // namespace

#if defined(_WIN32)

// The runtime's win32 threading model has no std::thread: the system's
// thread, with one event that hands it a job and one that hands it back.
struct Worker::Thread {
    HANDLE go = nullptr, done = nullptr, handle = nullptr;
    std::function<void()> job;
    std::exception_ptr error;
    bool busy = false, quit = false;
};

namespace {

DWORD CALLBACK worker_main(LPVOID arg) {
    auto &t = *static_cast<Worker::Thread *>(arg);
    for (;;) {
        WaitForSingleObject(t.go, INFINITE);
        // The destructor sets quit before it signals go, so this wake-up ends the thread rather
        // than running a job.
        if (t.quit) return 0;
        run_job(t.job, t.error);
        SetEvent(t.done);
    }
}

}  // namespace

Worker::Worker() : thread_(std::make_unique<Thread>()) {
    Thread &t = *thread_;
    // Both events are auto-reset, so each SetEvent releases exactly one wait; every go is answered
    // by exactly one done.
    t.go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    t.done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (t.go && t.done) t.handle = CreateThread(nullptr, 0, worker_main, &t, 0, nullptr);
    // Without a thread the jobs run on the caller, one after the other.
}

Worker::~Worker() {
    Thread &t = *thread_;
    if (t.busy) WaitForSingleObject(t.done, INFINITE);
    if (t.handle) {
        t.quit = true;
        SetEvent(t.go);
        WaitForSingleObject(t.handle, INFINITE);
        CloseHandle(t.handle);
    }
    if (t.go) CloseHandle(t.go);
    if (t.done) CloseHandle(t.done);
}

void Worker::start(std::function<void()> job) {
    Thread &t = *thread_;
    if (t.busy) WaitForSingleObject(t.done, INFINITE);
    t.error = nullptr;
    t.job = std::move(job);
    // busy is set only when a thread exists, so in the inline case no later wait is made on a done
    // event that nobody signals.
    t.busy = t.handle != nullptr;
    if (t.busy)
        SetEvent(t.go);
    else
        run_job(t.job, t.error);
}

void Worker::wait() {
    Thread &t = *thread_;
    if (t.busy) WaitForSingleObject(t.done, INFINITE);
    // The done signal has been consumed, so busy must drop here; a second wait() or the destructor
    // would otherwise block forever.
    t.busy = false;
    if (t.error) std::rethrow_exception(std::exchange(t.error, nullptr));
}

#else

struct Worker::Thread {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> job;
    std::exception_ptr error;
    bool busy = false, quit = false;
    std::thread thread;

    void main() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            // busy is tested before quit; the destructor only sets quit once idle, so no started
            // job is skipped.
            cv.wait(lock, [&] { return busy || quit; });
            if (busy) {
                // The job runs unlocked; the caller touches job and error only while busy is
                // false, which idle() ensures.
                lock.unlock();
                run_job(job, error);
                lock.lock();
                busy = false;
                cv.notify_all();
            } else {
                return;
            }
        }
    }
    void idle(std::unique_lock<std::mutex> &lock) {
        cv.wait(lock, [&] { return !busy; });
    }
};

Worker::Worker() : thread_(std::make_unique<Thread>()) {
    // The lambda keeps a raw pointer; it stays valid because the destructor joins before thread_
    // is freed.
    thread_->thread = std::thread([t = thread_.get()] { t->main(); });
}

Worker::~Worker() {
    Thread &t = *thread_;
    {
        std::unique_lock<std::mutex> lock(t.m);
        t.idle(lock);
        t.quit = true;
        t.cv.notify_all();
    }
    t.thread.join();
}

void Worker::start(std::function<void()> job) {
    Thread &t = *thread_;
    std::unique_lock<std::mutex> lock(t.m);
    t.idle(lock);
    t.error = nullptr;
    t.job = std::move(job);
    t.busy = true;
    t.cv.notify_all();
}

void Worker::wait() {
    Thread &t = *thread_;
    std::unique_lock<std::mutex> lock(t.m);
    t.idle(lock);
    if (t.error) std::rethrow_exception(std::exchange(t.error, nullptr));
}

#endif

}  // namespace qhost
