/*
 * Turns loads, raised events and delayed calls into jobs with a due time on one list, which a
 * single worker thread empties. Load, Raise and Call build a job and pass it to Push; Advance
 * moves the clock and wakes Run, which picks a due job and hands it to Deliver. mutex_ guards the
 * settings, the random generator, the clock and the list, and is let go during delivery, so a
 * handler may itself start a load or raise an event. Once Stop has set stop_, Push drops new jobs.
 */
#include "services/ads/SimulatedNetwork.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace ads {

namespace {
// A sync wait longer than this means the worker is stuck; the frame goes on rather than hang.
constexpr auto kSyncWaitLimit = std::chrono::seconds(2);
}  // namespace

// An empty handler is refused here because calling one in Deliver would throw
// std::bad_function_call on the worker.
void SimAdState::AddHandler(AdEvent event, AdEventHandler handler) {
  if (!handler) return;
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_.emplace_back(event, std::move(handler));
}

// Copying lets Deliver call the handlers with this mutex free, so a handler may add another to the
// same object; the new one is first heard at the next event.
void SimAdState::HandlersFor(AdEvent event, std::vector<AdEventHandler>& out) const {
  out.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [e, h] : handlers_)
    if (e == event) out.push_back(h);
}

// The thread starts in the body, after every member has been initialised, because Run uses the
// mutex, the list and the flags at once.
SimulatedNetwork::SimulatedNetwork(const NetworkSettings& settings, MainPoster postToMain)
    : settings_(settings), random_(settings.seed), postToMain_(std::move(postToMain)) {
  jobs_.reserve(16);
  worker_ = std::thread([this] { Run(); });
}

SimulatedNetwork::~SimulatedNetwork() { Stop(); }

NetworkSettings SimulatedNetwork::Settings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return settings_;
}

void SimulatedNetwork::SetSettings(const NetworkSettings& settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Reseeds on a changed seed alone: altering just the latency in mid-run carries on the current
  // random sequence.
  if (settings.seed != settings_.seed) random_.seed(settings.seed);
  settings_ = settings;
}

void SimulatedNetwork::FailNextLoads(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the count still left rather than adding to it, so 0 cancels forced failures; a
  // negative n counts as 0.
  failLoads_ = std::max(0, n);
}

void SimulatedNetwork::FailNextShows(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  failShows_ = std::max(0, n);
}

void SimulatedNetwork::Load(const std::shared_ptr<SimAdState>& target) {
  if (!target) return;
  Job job;
  job.target = target;
  job.loadAnswer = true;
  {
    // Decided now, in the order loads are made, so a seed gives the same run every time.
    std::lock_guard<std::mutex> lock(mutex_);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Between 0.9 and 1.1: with a latency of 2.0, a load made at network time 10 is answered
    // between 11.8 and 12.2.
    const double jitter = 0.9 + 0.2 * unit(random_);
    const double roll = unit(random_);
    bool fills = roll < settings_.fill;
    // Both random numbers are already drawn, so a forced failure does not shift the sequence that
    // later loads see.
    if (failLoads_ > 0) {
      --failLoads_;
      fills = false;
    }
    job.due = now_ + settings_.latency * jitter;
    job.args.event = fills ? AdEvent::Loaded : AdEvent::FailedToLoad;
    job.args.message = fills ? "" : "No fill";
  }
  // Written before the job is pushed: with no latency the worker could answer at once, and these
  // lines would then overwrite its result.
  target->loaded = false;
  target->phase = AdPhase::Loading;
  Push(std::move(job));
}

bool SimulatedNetwork::DecideShowFails() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Drawn even when a failure is forced, which keeps the sequence in step. Loads use the same
  // generator, so the order of shows and loads matters to a repeatable run.
  const bool fails = unit(random_) < settings_.showFail;
  if (failShows_ > 0) {
    --failShows_;
    return true;
  }
  return fails;
}

void SimulatedNetwork::Raise(const std::shared_ptr<SimAdState>& target, AdEventArgs args) {
  Job job;
  job.target = target;
  job.args = std::move(args);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job.due = now_;
  }
  Push(std::move(job));
}

void SimulatedNetwork::Call(double delay, std::function<void()> call) {
  Job job;
  job.call = std::move(call);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job.due = now_ + std::max(0.0, delay);
  }
  Push(std::move(job));
}

// Numbers the job under the lock, which settles the order among equal due times. A job for later
// needs no wake here, as Advance notifies when the clock reaches it.
void SimulatedNetwork::Push(Job job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_) return;
  job.seq = nextSeq_++;
  const bool due = job.due <= now_;
  jobs_.push_back(std::move(job));
  if (due) wake_.notify_one();
}

bool SimulatedNetwork::HasDueLocked() const {
  return std::any_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= now_; });
}

void SimulatedNetwork::Advance(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  now_ += std::max(0.0, seconds);
  if (!HasDueLocked() && !delivering_) return;
  wake_.notify_one();
  if (!settings_.sync) return;
  // The wait frees the mutex so the worker can proceed. Checking delivering_ as well matters
  // because a job in delivery has already left the list; an event its handler raises is due at
  // once and is waited for too.
  deliveredCv_.wait_for(lock, kSyncWaitLimit, [this] { return stop_ || (!HasDueLocked() && !delivering_); });
}

double SimulatedNetwork::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

size_t SimulatedNetwork::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

// With the clock at 2.4 and the earliest job due at 3.1 the answer is 0.7; an overdue job gives 0,
// an empty list infinity.
double SimulatedNetwork::NextDueIn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (delivering_) return 0.0;
  double due = std::numeric_limits<double>::infinity();
  for (const Job& j : jobs_) due = std::min(due, j.due - now_);
  return std::max(0.0, due);
}

void SimulatedNetwork::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ && !worker_.joinable()) return;
    stop_ = true;
    jobs_.clear();
    wake_.notify_all();
    deliveredCv_.notify_all();
  }
  // A thread cannot join itself, so a Stop from within a handler just sets the flag, and a later
  // Stop from another thread does the join.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void SimulatedNetwork::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    // The earliest due job first; among equal times, the one made first.
    auto next = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
      if (it->due > now_) continue;
      if (next == jobs_.end() || it->due < next->due || (it->due == next->due && it->seq < next->seq))
        next = it;
    }
    if (next == jobs_.end()) {
      // No wake is lost, since the scan and the start of the wait share one hold of the mutex; a
      // spurious wake merely scans again.
      wake_.wait(lock);
      continue;
    }
    Job job = std::move(*next);
    jobs_.erase(next);
    // Set before unlocking, so Advance and NextDueIn cannot find the list empty while this job is
    // still on its way.
    delivering_ = true;
    lock.unlock();
    Deliver(job);
    // Released outside the lock: the last reference to an object's state may go here.
    job = Job{};
    lock.lock();
    delivering_ = false;
    deliveredCv_.notify_all();
  }
}

void SimulatedNetwork::Deliver(Job& job) {
  delivered_.fetch_add(1);
  if (job.call) {
    job.call();
    return;
  }
  SimAdState* target = job.target.get();
  // Jobs of a released object stay on the list until due and are dropped here, though delivered_
  // has counted them.
  if (!target || target->released) return;
  if (job.loadAnswer) {
    const bool filled = job.args.event == AdEvent::Loaded;
    auto answer = [state = job.target, filled] {
      state->phase = filled ? AdPhase::Loaded : AdPhase::Failed;
      state->loaded = filled;
    };
    // Posted before the handlers run, so whatever they post to the main loop queues behind the
    // state change. The captured pointer keeps the state alive until then.
    if (postToMain_)
      postToMain_(std::move(answer));
    else
      answer();
  }
  target->HandlersFor(job.args.event, handlerScratch_);
  for (const AdEventHandler& handler : handlerScratch_) handler(job.args);
  handlerScratch_.clear();
}

}  // namespace ads
