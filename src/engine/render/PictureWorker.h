#pragma once
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/ThreadPlacement.h"
#include "engine/render/PictureDecode.h"

namespace eng {

// Pictures decoded ahead of need on a thread of their own: the pictures named in templates
// (each node's Image "picture", templates placed inside them included) and pictures named
// outright. It reads files and makes surfaces only; textures are the main thread's. Its
// thread starts with the first work and is joined by Stop and by the destructor. While the
// start's jobs come, the worker keeps off the CPU of the thread that queued them and a second
// thread decodes beside the first (where another CPU is free for it); it ends with the first
// job that is not the start's.
class PictureWorker {
 public:
  struct Job {
    std::vector<std::string> templates;
    std::vector<std::string> pictures;
    // The resource folders to search, as the main thread had them.
    std::vector<std::string> roots;
    float screenDensity = 0.0f;
    // Pictures already held, not to be decoded again.
    std::set<std::string, std::less<>> held;
    // Only the pictures of shown nodes (a start's first frame draws no others).
    bool shownOnly = false;
    // Keep the full pixels of reduced pictures, for the resized copies their first frames make.
    bool keepFull = false;
    // Pictures the first frame waits for (see the class comment).
    bool start = false;
  };

  // The name of its threads.
  static constexpr const char* kThreadName = "cupful-pictures";

  PictureWorker() = default;
  ~PictureWorker();
  PictureWorker(const PictureWorker&) = delete;
  PictureWorker& operator=(const PictureWorker&) = delete;

  void Queue(Job job);
  // The picture for the path if it is decoded and not yet taken; either way the worker leaves
  // it alone from now on, as the main thread has it. With `waitIfDecoding`, a picture the
  // worker is decoding right now is waited for rather than decoded a second time, the caller
  // decoding the pictures queued next meanwhile.
  std::optional<DecodedPicture> Claim(std::string_view path, bool waitIfDecoding = false);
  // The pictures decoded and not yet taken.
  std::vector<DecodedPicture> TakeFinished();
  // Drops the work not started and joins the thread; new work starts it again.
  void Stop();
  // Nothing queued or being decoded (or the worker held).
  bool Idle() const;
  // Decoded pictures wait to be taken.
  bool HasFinished() const;
  // Blocks until Idle: for tests and benchmarks, never for the game.
  void WaitUntilIdle();
  // Keeps the worker from starting the next picture (on) or lets it go on: for tests that
  // open a panel while its pictures are still to come.
  void Hold(bool on);

  // Every decode of a picture file, the main thread's included (it notes its own), by file.
  void NoteDecode(const std::string& file);
  std::map<std::string, int> DecodesByFile() const;

 private:
  struct Item {
    std::string path;
    PictureFile source;
    float screenDensity = 0.0f;
    bool keepFull = false;
  };
  // The thread's loop; the start's second thread ends once the start is over.
  void Run(bool startHelper);
  // Decodes the first waiting item (the lock held on entry and on return).
  void DecodeNext(std::unique_lock<std::mutex>& lock);
  bool IsDecoding(std::string_view path) const;
  // The job's pictures, those of its templates first, each once, without those held.
  static std::vector<Item> Expand(const Job& job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::condition_variable decoded_;
  // The pictures being decoded, one a thread.
  std::vector<std::string> decoding_;
  // Jobs wait to be read into items on the worker's thread: reading templates is its work too.
  std::deque<Job> jobs_;
  std::deque<Item> items_;
  std::set<std::string, std::less<>> claimed_;
  std::set<std::string, std::less<>> queued_;
  std::vector<DecodedPicture> finished_;
  std::map<std::string, int> decodes_;
  // The screen density of the last job: work for any other is dropped.
  float density_ = 0.0f;
  bool stop_ = false;
  bool held_ = false;
  // A job that is not the start's was queued: the start's helper thread ends.
  bool startOver_ = false;
  // Threads reading a job or decoding a picture, outside the lock.
  int busy_ = 0;
  // From before the thread starts until it is joined.
  std::vector<PixelFormatPtr> heldFormats_;
  std::thread thread_;
  std::thread startHelper_;
};

}  // namespace eng
