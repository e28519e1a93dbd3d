/*
 * Offers a file's bytes as one read-only view, backed either by a memory mapping or by a string
 * the object owns. mapped_ tells which: Close unmaps only when it is set, and a move hands the
 * backing over and leaves the source empty. Open drops the old view first, then tries to map and
 * falls back to reading.
 */
#include "engine/platform/FileView.h"

#include <fstream>
#include <utility>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace eng {

FileView::FileView(FileView&& other) noexcept { *this = std::move(other); }

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    Close();
    read_ = std::move(other.read_);
    // A short string may keep its characters inside the object, so moving read_ can change their
    // address; unless the bytes are mapped, the pointer is taken afresh from the new owner.
    data_ = other.mapped_ ? other.data_ : read_.data();
    size_ = other.size_;
    mapped_ = other.mapped_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.mapped_ = false;
  }
  return *this;
}

FileView::~FileView() { Close(); }

void FileView::Close() {
#if !defined(_WIN32)
  if (mapped_) munmap(const_cast<char*>(data_), size_);
#endif
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
  std::string().swap(read_);
}

bool FileView::Open(const std::string& file) {
  Close();
#if !defined(_WIN32)
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  // mmap refuses a length of zero, so an empty file succeeds with the view as Close left it.
  if (info.st_size == 0) {
    close(fd);
    return true;
  }
  int flags = MAP_PRIVATE;
#if defined(MAP_POPULATE)
  // Every page is read: mapped at once rather than a fault at a time.
  flags |= MAP_POPULATE;
#endif
  void* at = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, flags, fd, 0);
  // The mapping stays valid without its descriptor.
  close(fd);
  if (at != MAP_FAILED) {
    data_ = static_cast<const char*>(at);
    size_ = static_cast<std::size_t>(info.st_size);
    mapped_ = true;
    return true;
  }
  // A file the system does not map (a pipe's, a special file system's) is read instead.
#endif
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  std::string text(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(text.data(), size)) return false;
  read_ = std::move(text);
  data_ = read_.data();
  size_ = read_.size();
  return true;
}

}  // namespace eng
