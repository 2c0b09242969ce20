/*
 * Runs queued jobs on a set of worker threads that grows while some of them are lent out. A job
 * that is about to block holds a Loan, which starts a replacement if fewer than `_serving` workers
 * remain free; once loans end, surplus workers leave after a job. The counts, queue and thread
 * list are shared under `_mutex`.
 */
#include "standin/StandinWorkerPool.h"

#include <algorithm>

namespace Standin {

namespace {

thread_local StandinWorkerPool* t_pool = nullptr;

}  // namespace

StandinWorkerPool::StandinWorkerPool(std::size_t serving, std::size_t lendable)
    : _serving(std::max<std::size_t>(serving, 1)), _lendable(lendable) {
    std::lock_guard lock(_mutex);
    for (std::size_t i = 0; i < _serving; ++i) StartWorker();
}

StandinWorkerPool::~StandinWorkerPool() { shutdown(); }

void StandinWorkerPool::StartWorker() {
    // The caller holds `_mutex`. Counting here, before the thread runs, lets the next Loan see the
    // new worker at once.
    ++_running;
    _threads.emplace_back([this] { Work(); });
}

void StandinWorkerPool::enqueue(std::function<void()> job) {
    {
        std::unique_lock lock(_mutex);
        JoinFinished(lock);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void StandinWorkerPool::shutdown() {
    std::unique_lock lock(_mutex);
    _shutdown = true;
    _wake.notify_all();
    // Workers drain the queue before they leave. Call this from outside the pool: a job would wait
    // here for its own worker to end.
    _allDone.wait(lock, [this] { return _running == 0; });
    std::vector<std::thread> threads = std::move(_threads);
    _threads.clear();
    _finished.clear();
    lock.unlock();
    for (auto& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

// Threads that left are joined by whoever takes the lock next, outside of their own run.
void StandinWorkerPool::JoinFinished(std::unique_lock<std::mutex>& lock) {
    if (_finished.empty()) return;
    std::vector<std::thread> done;
    for (auto id : _finished) {
        auto it = std::find_if(_threads.begin(), _threads.end(), [id](const std::thread& t) { return t.get_id() == id; });
        if (it == _threads.end()) continue;
        done.push_back(std::move(*it));
        _threads.erase(it);
    }
    _finished.clear();
    // Joining can block, so the lock is released meanwhile; the caller's view of the queue may
    // have changed on return.
    lock.unlock();
    for (auto& thread : done) thread.join();
    lock.lock();
}

void StandinWorkerPool::Work() {
    t_pool = this;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _shutdown || !_jobs.empty(); });
        if (_jobs.empty()) break;  // shutting down with nothing left
        std::function<void()> job = std::move(_jobs.front());
        _jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        // A worker back from a loan finds its place taken: the pool keeps `_serving` free ones.
        if (_running - _lent > _serving && !_shutdown) {
            // With `_serving` 4 and one loan just ended, 5 - 0 > 4, so the first worker to finish
            // a job leaves, whether or not it was the lent one.
            _finished.push_back(std::this_thread::get_id());
            break;
        }
    }
    --_running;
    t_pool = nullptr;
    _allDone.notify_all();
}

std::size_t StandinWorkerPool::LentCount() const {
    std::lock_guard lock(_mutex);
    return _lent;
}

StandinWorkerPool::Loan::Loan() : _pool(t_pool) {
    if (_pool == nullptr) return;
    std::lock_guard lock(_pool->_mutex);
    if (_pool->_lent >= _pool->_lendable || _pool->_shutdown) {
        _state = Lent::Refused;
        return;
    }
    ++_pool->_lent;
    _state = Lent::Lent;
    // With 4 serving, the first loan leaves 4 - 1 = 3 free and a fifth worker starts. Threads
    // running thus stay within `_serving` + `_lendable`.
    if (_pool->_running - _pool->_lent < _pool->_serving) _pool->StartWorker();
}

StandinWorkerPool::Loan::~Loan() {
    if (_state != Lent::Lent) return;
    std::lock_guard lock(_pool->_mutex);
    --_pool->_lent;
}

}  // namespace Standin
