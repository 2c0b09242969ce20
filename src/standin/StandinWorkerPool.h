#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace Standin {

// The HTTP server's workers. `serving` threads take connections; a worker about to wait a long
// time for something other than the caller (a held notices poll) lends itself out first, and a
// fresh thread takes its place, so players are always served by `serving` free threads however
// many polls are held. At most `lendable` workers are lent at once; a worker that comes back
// while the pool has its full count leaves once its connection is done.
class StandinWorkerPool final : public httplib::TaskQueue {
public:
    StandinWorkerPool(std::size_t serving, std::size_t lendable);
    ~StandinWorkerPool() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

    // What Lend did for the calling thread.
    enum class Lent {
        // Not a worker of any pool (a test's own thread): it may wait, nobody is kept from work.
        NotAWorker,
        Lent,
        // As many workers as may be lent are lent already: the caller should not wait.
        Refused,
    };
    // Lends the calling worker out of its pool until the returned scope ends.
    class Loan {
    public:
        Loan();
        ~Loan();
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        Lent State() const { return _state; }

    private:
        StandinWorkerPool* _pool = nullptr;
        Lent _state = Lent::NotAWorker;
    };

    // Workers lent out now.
    std::size_t LentCount() const;

private:
    void StartWorker();
    void Work();
    void JoinFinished(std::unique_lock<std::mutex>& lock);

    const std::size_t _serving;
    const std::size_t _lendable;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _allDone;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    std::vector<std::thread::id> _finished;
    std::size_t _running = 0;
    std::size_t _lent = 0;
    bool _shutdown = false;
};

}  // namespace Standin
