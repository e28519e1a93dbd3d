#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {

// Lines the automation mode has not drained yet are kept up to this many; a
// script that never drains must not grow the process without bound.
constexpr size_t MAX_BUFFERED_LINES = 10000;

struct LogState {
  bool stderrEnabled = true;
  bool bufferEnabled = false;
  std::vector<LogLine> buffer;
  size_t droppedLines = 0;
  std::vector<LogCapture*> captures;
  std::string scratch;
};

// Never destroyed, so that a line logged while other statics are torn down at
// exit still finds a working logger.
template <class T>
union NeverDestroyed {
  T value;
  NeverDestroyed() : value() {}
  ~NeverDestroyed() {}
};

LogState& State() {
  static NeverDestroyed<LogState> holder;
  return holder.value;
}

void PrintLine(LogState& state, LogLevel level, std::string_view text) {
  // One fwrite per event keeps a line whole even when stderr is shared.
  std::string& line = state.scratch;
  line.clear();
  line += '[';
  line += Log::LevelName(level);
  line += "] ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void BufferLine(LogState& state, LogLevel level, std::string_view text) {
  if (state.buffer.size() >= MAX_BUFFERED_LINES) {
    // Dropping the older half at once keeps the cost per line constant.
    size_t drop = state.buffer.size() / 2;
    state.buffer.erase(state.buffer.begin(), state.buffer.begin() + static_cast<std::ptrdiff_t>(drop));
    state.droppedLines += drop;
  }
  state.buffer.push_back(LogLine{level, std::string(text)});
}

}  // namespace

namespace Log {

std::string_view LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  if (state.stderrEnabled) PrintLine(state, level, text);
  if (state.bufferEnabled) BufferLine(state, level, text);
  for (LogCapture* capture : state.captures) capture->Record(level, text);
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetStderrEnabled(bool on) { State().stderrEnabled = on; }
bool StderrEnabled() { return State().stderrEnabled; }

void SetBufferEnabled(bool on) {
  LogState& state = State();
  state.bufferEnabled = on;
  if (!on) {
    state.buffer.clear();
    state.droppedLines = 0;
  }
}

bool BufferEnabled() { return State().bufferEnabled; }

std::vector<LogLine> DrainBuffer() {
  LogState& state = State();
  std::vector<LogLine> out;
  if (state.droppedLines > 0) {
    // The reader learns that lines are missing instead of seeing a silent gap.
    out.push_back(LogLine{LogLevel::Warning, "log buffer overflowed: " + std::to_string(state.droppedLines) +
                                                 " earlier lines dropped"});
    state.droppedLines = 0;
  }
  if (out.empty()) {
    out.swap(state.buffer);
  } else {
    out.insert(out.end(), std::make_move_iterator(state.buffer.begin()),
               std::make_move_iterator(state.buffer.end()));
    state.buffer.clear();
  }
  return out;
}

}  // namespace Log

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
  auto& captures = State().captures;
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

const std::vector<LogLine>& LogCapture::Lines() const { return lines; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& line) { return line.level == level && line.text == text; });
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const LogLine& line) { return line.text.find(part) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) { return line.text == text; }));
}

void LogCapture::Clear() { lines.clear(); }

void LogCapture::Record(LogLevel level, std::string_view text) {
  lines.push_back(LogLine{level, std::string(text)});
}

}  // namespace eng
