// The background lanes of the virtual drives and what a fork does with them.
#include "platform/virtual/virtual_disk_lane.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>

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

namespace {

// How long a waiting thread looks for the hand-off before it sleeps.
constexpr int64_t SPIN_NANOSECONDS = 200000;

int64_t Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Spins until done() or the spin time is up, letting any other thread of the processor go first.
template <typename Done>
void SpinFor(Done done) {
  if (!HasSpareProcessors()) return;
  int64_t end = Now() + SPIN_NANOSECONDS;
  while (!done() && Now() < end) std::this_thread::yield();
}

}  // namespace

bool HasSpareProcessors() {
  static const bool spare = [] {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) > 2;
  }();
  return spare;
}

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
  SpinFor([this] { return !busy_; });
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
  int result = result_;
  result_ = 0;
  return result;
}

void Lane::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    auto due = [this] { return queued_ || stop_; };
    if (!due()) {
      lock.unlock();
      SpinFor(due);
      lock.lock();
    }
    changed_.wait(lock, due);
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
