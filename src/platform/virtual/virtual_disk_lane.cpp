// The background lanes of the virtual drives and what a fork does with them.
#include "platform/virtual/virtual_disk_lane.h"

#include <pthread.h>
#include <signal.h>

#include <new>
#include <set>

namespace vpc {

// Every lane, so that a fork can hold them all still: before it each lane is idle and locked,
// after it unlocked, and in the child without a thread. The list outlives every lane, also
// those that static destructors end.
struct LaneForks {
  static std::mutex& Guard() {
    static std::mutex* guard = new std::mutex;
    return *guard;
  }
  static std::set<Lane*>& Lanes() {
    static std::set<Lane*>* lanes = new std::set<Lane*>;
    return *lanes;
  }
  static void Prepare() {
    Guard().lock();
    for (Lane* lane : Lanes()) {
      std::unique_lock<std::mutex> lock(lane->mutex_);
      lane->WaitIdle(lock);
      lock.release();
    }
  }
  static void Parent() {
    for (Lane* lane : Lanes()) lane->mutex_.unlock();
    Guard().unlock();
  }
  static void Child() {
    for (Lane* lane : Lanes()) {
      // The thread is not in this process: its handle is let go without a join, and the
      // condition it waited on is made anew, without it.
      new std::thread(std::move(lane->thread_));
      new (&lane->changed_) std::condition_variable;
      lane->mutex_.unlock();
    }
    Guard().unlock();
  }
};

Lane::Lane() {
  static bool s_registered =
      pthread_atfork(LaneForks::Prepare, LaneForks::Parent, LaneForks::Child) == 0;
  (void)s_registered;
  std::lock_guard<std::mutex> guard(LaneForks::Guard());
  LaneForks::Lanes().insert(this);
}

Lane::~Lane() {
  {
    std::lock_guard<std::mutex> guard(LaneForks::Guard());
    LaneForks::Lanes().erase(this);
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitIdle(lock);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Lane::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
}

void Lane::Start(std::function<int()> job) {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
  job_ = std::move(job);
  queued_ = busy_ = true;
  result_ = 0;
  if (!thread_.joinable()) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    thread_ = std::thread(&Lane::Run, this);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  lock.unlock();
  changed_.notify_all();
}

int Lane::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
  int result = result_;
  result_ = 0;
  return result;
}

void Lane::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return queued_ || stop_; });
    if (!queued_) return;
    queued_ = false;
    std::function<int()> job = std::move(job_);
    lock.unlock();
    int result = job();
    lock.lock();
    result_ = result;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace vpc
