/*
 * Writes and reads 16-bit PCM WAV data through byte strings held in memory. Put16, Put32 and Get
 * handle little-endian numbers byte by byte, so the result does not depend on the machine's byte
 * order. WriteWav emits a fixed 44-byte header and then the samples; ReadWav walks the chunks, so
 * it also accepts files with other chunks before the data.
 */
#include "wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace cupful::assetgen {

namespace {

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xffff));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Starts at the highest byte: the bytes 44 AC give 0xAC44, which is 44100. The caller makes sure
// that at + bytes lies within data; the cast keeps bytes above 127 from being sign-extended.
std::uint32_t Get(const std::string& data, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
  }
  return v;
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

}  // namespace

bool WriteWav(const std::string& file, const PcmSound& sound, std::string* error) {
  const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  const auto channels = static_cast<std::uint16_t>(sound.channels);
  const auto rate = static_cast<std::uint32_t>(sound.sampleRate);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (std::int16_t s : sound.samples) Put16(out, static_cast<std::uint16_t>(s));
  std::ofstream f(file, std::ios::binary);
  // A failed open leaves the stream failed and write does not clear that, so the test below covers
  // both.
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!f) return Fail(error, "cannot write " + file);
  return true;
}

bool ReadWav(const std::string& file, PcmSound& sound, std::string* error) {
  std::ifstream f(file, std::ios::binary);
  if (!f) return Fail(error, file + ": cannot open");
  const std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0) {
    return Fail(error, file + ": not a RIFF WAVE file");
  }
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= data.size()) {
    const std::string id = data.substr(at, 4);
    const std::uint32_t size = Get(data, at + 4, 4);
    const std::size_t body = at + 8;
    if (body + size > data.size()) return Fail(error, file + ": chunk '" + id + "' runs past the end");
    if (id == "fmt ") {
      if (size < 16) return Fail(error, file + ": fmt chunk too short");
      if (Get(data, body, 2) != 1) return Fail(error, file + ": not PCM");
      // sound is filled in as chunks are met, so its contents count only when the function returns
      // true.
      sound.channels = static_cast<int>(Get(data, body + 2, 2));
      sound.sampleRate = static_cast<int>(Get(data, body + 4, 4));
      if (Get(data, body + 14, 2) != 16) return Fail(error, file + ": not 16-bit");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(error, file + ": data before fmt");
      sound.samples.resize(size / 2);
      for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        sound.samples[i] = static_cast<std::int16_t>(Get(data, body + 2 * i, 2));
      }
      return true;
    }
    // Chunks start at even offsets, so an odd size is followed by a pad byte: size 5 moves on by
    // 6.
    at = body + size + (size & 1);
  }
  return Fail(error, file + ": no data chunk");
}

}  // namespace cupful::assetgen
