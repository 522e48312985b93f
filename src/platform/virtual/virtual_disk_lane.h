// A thread that runs a drive's background transfers, one at a time: Start hands it the next job
// once the one before has ended, Wait waits for the job and gives its result (0 when there was
// none). The thread takes no signals, which stay the program's. A fork waits until every lane
// is idle; the child, which has none of their threads, starts a new one on a lane's next job.
// Host-only code.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vpc {

// Whether this process may use more than two processors: then each lane has one of its own beside
// the program's, and a thread that waits for a lane (or a lane for its next job) spins a moment
// before it sleeps, since a hand-off follows soon and a wake-up costs more.
bool HasSpareProcessors();

class Lane {
 public:
  Lane();
  ~Lane();
  Lane(const Lane&) = delete;
  Lane& operator=(const Lane&) = delete;

  void Start(std::function<int()> job);
  int Wait();

 private:
  friend struct LaneForks;
  void Run();
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<int()> job_;
  // Changed under the mutex; read without it while a thread spins.
  std::atomic<bool> queued_ = false;
  std::atomic<bool> busy_ = false;
  std::atomic<bool> stop_ = false;
  int result_ = 0;
  std::thread thread_;
};

}  // namespace vpc
