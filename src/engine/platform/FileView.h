#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// A file's bytes, read-only, for reading a large file once. Where the system maps files the
// view is the page cache's own pages, mapped in one call: no copy and no fresh memory to
// fault in page by page (a 2 MB file read into a string took some 560 page faults). Elsewhere
// the file is read whole. The view ends with the object; keep it no longer than the read.
class FileView {
 public:
  FileView() = default;
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
  FileView(FileView&& other) noexcept;
  FileView& operator=(FileView&& other) noexcept;
  ~FileView();

  // False, with the view empty, when the file cannot be opened or read.
  bool Open(const std::string& file);
  std::string_view Text() const { return {data_, size_}; }

 private:
  void Close();

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::string read_;
};

}  // namespace eng
