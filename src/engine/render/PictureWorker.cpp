#include "engine/render/PictureWorker.h"

#include <pthread.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"

namespace eng {

namespace {

// Named, so a thread list (top, a debugger, the tests) tells the worker's threads apart.
void NameThisThread() { pthread_setname_np(pthread_self(), PictureWorker::kThreadName); }

// The pictures of one template file and of the templates placed in it, in file order.
void PicturesOfTemplate(const std::vector<std::string>& roots, const std::string& path, bool shownOnly,
                        std::set<std::string, std::less<>>& seenTemplates, std::vector<std::string>& out) {
  if (!seenTemplates.insert(path).second) return;
  const std::string file = Resources::FindFileIn(roots, path, {".json"});
  if (file.empty()) return;
  std::ifstream in(file, std::ios::binary);
  // A template the main thread cannot read either: it says so when the panel opens.
  const nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
  if (tree.is_discarded()) return;
  std::vector<const nlohmann::json*> nodes{&tree};
  while (!nodes.empty()) {
    const nlohmann::json& node = *nodes.back();
    nodes.pop_back();
    if (!node.is_object()) continue;
    if (auto active = node.find("active");
        shownOnly && active != node.end() && active->is_boolean() && !active->get<bool>())
      continue;
    if (auto prefab = node.find("prefab"); prefab != node.end() && prefab->is_string())
      PicturesOfTemplate(roots, prefab->get<std::string>(), shownOnly, seenTemplates, out);
    if (auto components = node.find("components"); components != node.end() && components->is_array())
      for (const nlohmann::json& c : *components)
        if (c.is_object())
          if (auto picture = c.find("picture");
              picture != c.end() && picture->is_string() && !picture->get_ref<const std::string&>().empty())
            out.push_back(picture->get<std::string>());
    if (auto children = node.find("children"); children != node.end() && children->is_array())
      // Last first, so the stack hands them out in file order.
      for (auto it = children->rbegin(); it != children->rend(); ++it) nodes.push_back(&*it);
  }
}

}  // namespace

PictureWorker::~PictureWorker() { Stop(); }

std::vector<PictureWorker::Item> PictureWorker::Expand(const Job& job) {
  std::vector<std::string> names;
  std::set<std::string, std::less<>> seenTemplates;
  for (const std::string& t : job.templates)
    PicturesOfTemplate(job.roots, t, job.shownOnly, seenTemplates, names);
  names.insert(names.end(), job.pictures.begin(), job.pictures.end());
  std::vector<Item> items;
  std::set<std::string, std::less<>> seen = job.held;
  for (std::string& name : names) {
    if (!seen.insert(name).second) continue;
    PictureFile source = FindPictureFile(job.roots, name, job.screenDensity);
    // A missing picture is the main thread's to report, once, when something shows it.
    if (source.file.empty()) continue;
    items.push_back({std::move(name), std::move(source), job.screenDensity, job.keepFull});
  }
  return items;
}

void PictureWorker::Queue(Job job) {
  std::lock_guard lock(mutex_);
  const bool start = job.start;
  if (job.screenDensity != density_) {
    // Made for a screen this one no longer is (a pad's canvas refitted as it woke): dropped,
    // and the pictures may be queued again for this one.
    const float density = job.screenDensity;
    std::erase_if(jobs_, [&](const Job& j) { return j.screenDensity != density; });
    items_.clear();
    queued_.clear();
    std::erase_if(finished_, [&](const DecodedPicture& d) { return d.screenDensity != density; });
    density_ = density;
  }
  jobs_.push_back(std::move(job));
  if (!thread_.joinable()) {
    stop_ = false;
    heldFormats_ = HoldDecodeFormats();
    thread_ = std::thread([this] { Run(false); });
  }
  if (start) {
    const ThreadPlacement away = ThreadPlacement::AwayFromCaller();
    // On a second free CPU only: beside the first on one CPU it would only take turns.
    if (away.Count() >= 2 && !startOver_ && !startHelper_.joinable())
      startHelper_ = std::thread([this] { Run(true); });
    away.Apply(thread_);
    // Only while it runs: the handle of a thread that has ended names the caller instead.
    if (!startOver_) away.Apply(startHelper_);
  } else {
    startOver_ = true;
  }
  wake_.notify_all();
}

bool PictureWorker::IsDecoding(std::string_view path) const {
  return std::find(decoding_.begin(), decoding_.end(), path) != decoding_.end();
}

void PictureWorker::DecodeNext(std::unique_lock<std::mutex>& lock) {
  Item item = std::move(items_.front());
  items_.pop_front();
  if (claimed_.contains(item.path)) return;
  decoding_.push_back(item.path);
  ++busy_;
  lock.unlock();
  DecodedPicture decoded = DecodePicture(item.path, item.source, item.screenDensity, item.keepFull);
  lock.lock();
  ++decodes_[item.source.file];
  // Claimed while it was being decoded: the claim is waiting for it, or took it over.
  if (decoded.pixels && item.screenDensity == density_) finished_.push_back(std::move(decoded));
  decoding_.erase(std::find(decoding_.begin(), decoding_.end(), item.path));
  --busy_;
  decoded_.notify_all();
  if (jobs_.empty() && items_.empty() && busy_ == 0) idle_.notify_all();
}

void PictureWorker::Run(bool startHelper) {
  NameThisThread();
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] {
      return stop_ || (startHelper && startOver_) || (!held_ && (!jobs_.empty() || !items_.empty()));
    });
    if (stop_ || (startHelper && startOver_)) return;
    if (!jobs_.empty()) {
      // Either thread reads a job: the first may be busy with a large picture for a while.
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      ++busy_;
      lock.unlock();
      // The start is over: any free CPU will do.
      if (!job.start) ThreadPlacement::Anywhere().ApplyToThisThread();
      std::vector<Item> items = Expand(job);
      lock.lock();
      for (Item& item : items)
        // Once queued is enough: another job naming the picture adds nothing.
        if (item.screenDensity == density_ && !claimed_.contains(item.path) &&
            queued_.insert(item.path).second)
          items_.push_back(std::move(item));
      --busy_;
      // The other thread, and a claim waiting for a picture, may take some of them.
      wake_.notify_all();
      decoded_.notify_all();
      if (jobs_.empty() && items_.empty() && busy_ == 0) idle_.notify_all();
    } else {
      DecodeNext(lock);
    }
  }
}

std::optional<DecodedPicture> PictureWorker::Claim(std::string_view path, bool waitIfDecoding) {
  std::unique_lock lock(mutex_);
  claimed_.emplace(path);
  // Rather than idle until another thread has it, the waiting thread decodes what is queued.
  while (waitIfDecoding && IsDecoding(path)) {
    if (!held_ && !items_.empty())
      DecodeNext(lock);
    else
      decoded_.wait(lock, [&] { return !IsDecoding(path) || (!held_ && !items_.empty()); });
  }
  for (auto it = finished_.begin(); it != finished_.end(); ++it) {
    if (it->path != path) continue;
    DecodedPicture found = std::move(*it);
    finished_.erase(it);
    return found;
  }
  return std::nullopt;
}

std::vector<DecodedPicture> PictureWorker::TakeFinished() {
  std::lock_guard lock(mutex_);
  std::vector<DecodedPicture> out;
  // Those claimed meanwhile are the main thread's already.
  for (DecodedPicture& d : finished_)
    if (claimed_.insert(d.path).second) out.push_back(std::move(d));
  finished_.clear();
  return out;
}

void PictureWorker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    jobs_.clear();
    items_.clear();
    finished_.clear();
    claimed_.clear();
    queued_.clear();
    held_ = false;
    wake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
  if (startHelper_.joinable()) startHelper_.join();
  std::lock_guard lock(mutex_);
  // What the threads finished while they were being stopped.
  finished_.clear();
  heldFormats_.clear();
  startOver_ = false;
  busy_ = 0;
  idle_.notify_all();
}

bool PictureWorker::HasFinished() const {
  std::lock_guard lock(mutex_);
  return !finished_.empty();
}

bool PictureWorker::Idle() const {
  std::lock_guard lock(mutex_);
  return held_ || (jobs_.empty() && items_.empty() && busy_ == 0);
}

void PictureWorker::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] {
    return held_ || !thread_.joinable() || (jobs_.empty() && items_.empty() && busy_ == 0);
  });
}

void PictureWorker::Hold(bool on) {
  std::lock_guard lock(mutex_);
  held_ = on;
  wake_.notify_all();
  idle_.notify_all();
}

void PictureWorker::NoteDecode(const std::string& file) {
  std::lock_guard lock(mutex_);
  ++decodes_[file];
}

std::map<std::string, int> PictureWorker::DecodesByFile() const {
  std::lock_guard lock(mutex_);
  return decodes_;
}

}  // namespace eng
