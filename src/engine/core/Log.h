#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The engine's console: one line per event, written to standard error as
// "[info] text", "[warning] text" or "[error] text". Main thread only.
namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

void SetStderrEnabled(bool on);
bool StderrEnabled();

// The automation mode keeps every line until its `log` command drains them.
// Switching the buffer off discards what it held.
void SetBufferEnabled(bool on);
bool BufferEnabled();
std::vector<LogLine> DrainBuffer();

std::string_view LevelName(LogLevel level);
}  // namespace Log

// Records every line logged while it lives. Captures may nest: each live
// capture sees every line, whatever the order they were made in.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const;
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  bool ContainsSubstring(std::string_view part) const;
  int Count(std::string_view text) const;
  void Clear();

 private:
  friend void Log::Write(LogLevel level, std::string_view text);
  void Record(LogLevel level, std::string_view text);

  std::vector<LogLine> lines;
};

}  // namespace eng
