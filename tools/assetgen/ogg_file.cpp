/*
 * Converts between interleaved 16-bit samples in memory and Ogg Vorbis files. Writing passes
 * frames through libvorbis in chunks, takes the finished packets, and lets libogg group them into
 * pages that go straight to the file. One Encoder object holds all the library state for a single
 * write, so an early return still releases it. Reading decodes a whole file into one sample
 * vector. Both directions report failure by returning false and filling an optional error string.
 */
#include "ogg_file.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <memory>

namespace cupful::assetgen {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// The encoder's state, cleared in the reverse order of set-up whatever happens.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // Tells the destructor whether dsp, block and stream were set up; a return on refused settings
  // leaves only info and comment to clear.
  bool dspUp = false;
  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~Encoder() {
    if (dspUp) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // The library structs point at each other and own heap memory, so a copy would free the same
  // memory twice.
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// A page only borrows libogg's buffers until the next call on the stream, so it has to be written
// out at once.
void WritePage(std::ofstream& out, const ogg_page& page) {
  out.write(reinterpret_cast<const char*>(page.header), page.header_len);
  out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

}  // namespace

bool WriteOgg(const std::string& file, const PcmSound& sound, std::string* error) {
  // The channel test comes first and so keeps the modulo from dividing by zero. Five samples in
  // two channels are refused, as 5 % 2 leaves a half frame.
  if (sound.channels < 1 || sound.samples.size() % static_cast<std::size_t>(sound.channels) != 0) {
    SetError(error, file + ": samples do not fill whole frames");
    return false;
  }
  Encoder enc;
  if (vorbis_encode_init_vbr(&enc.info, sound.channels, sound.sampleRate, kOggQuality) != 0) {
    SetError(error, file + ": the Vorbis encoder refuses " + std::to_string(sound.channels) +
                        " channels at " + std::to_string(sound.sampleRate) + " Hz");
    return false;
  }
  vorbis_comment_add_tag(&enc.comment, "ENCODER", "cupful_assetgen");
  vorbis_analysis_init(&enc.dsp, &enc.info);
  vorbis_block_init(&enc.dsp, &enc.block);
  // A fixed serial number: the same sound always gives the same bytes.
  ogg_stream_init(&enc.stream, 0x43555046);
  enc.dspUp = true;

  // Opened only once the encoder has accepted the format, so a refusal leaves an existing file
  // untouched.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    SetError(error, "cannot write " + file);
    return false;
  }
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &commentPacket);
  ogg_stream_packetin(&enc.stream, &codebooks);
  ogg_page page;
  // The headers stand on pages of their own, as players expect.
  while (ogg_stream_flush(&enc.stream, &page) != 0) WritePage(out, page);

  const std::size_t frames = sound.samples.size() / static_cast<std::size_t>(sound.channels);
  constexpr std::size_t kChunk = 4096;
  bool ended = false;
  // Runs until the encoder puts out its end-of-stream page, not merely until the input is used up.
  // 10000 frames go in as 4096, 4096 and 1808, then a zero count marks the end.
  for (std::size_t at = 0; !ended;) {
    const std::size_t n = std::min(kChunk, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
    } else {
      // The encoder wants one float array per channel, so the interleaved samples are split up: in
      // stereo, frame 3 of channel 1 is sample 7. Dividing by 32768 maps -32768 to -1.0.
      float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < sound.channels; ++c)
          buffer[c][i] = sound.samples[(at + i) * static_cast<std::size_t>(sound.channels) +
                                       static_cast<std::size_t>(c)] /
                         32768.0f;
      vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
      at += n;
    }
    // A chunk may complete no block or several, so everything that is ready is drained before more
    // input goes in.
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
      vorbis_analysis(&enc.block, nullptr);
      vorbis_bitrate_addblock(&enc.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
        ogg_stream_packetin(&enc.stream, &packet);
        while (ogg_stream_pageout(&enc.stream, &page) != 0) {
          WritePage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  // Closing first flushes the buffer, so the check below also catches a late write error.
  out.close();
  if (!out) {
    SetError(error, "cannot write " + file);
    return false;
  }
  return true;
}

bool ReadOgg(const std::string& file, PcmSound& sound, std::string* error) {
  OggVorbis_File vf;
  if (ov_fopen(file.c_str(), &vf) != 0) {
    SetError(error, file + ": not an Ogg Vorbis file");
    return false;
  }
  // Attached only after a successful open; from here every return closes the file.
  std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> guard(&vf, ov_clear);
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info) {
    SetError(error, file + ": no stream information");
    return false;
  }
  sound.sampleRate = static_cast<int>(info->rate);
  sound.channels = info->channels;
  sound.samples.clear();
  char buffer[8192];
  int section = 0;
  for (;;) {
    // Asks for little-endian, 2-byte, signed samples. The result is a byte count that may be less
    // than the buffer, zero at the end and negative on an error.
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) {
      // Samples decoded before the damage stay in the caller's sound.
      SetError(error, file + ": damaged data at sample " + std::to_string(sound.samples.size()));
      return false;
    }
    const std::size_t count = static_cast<std::size_t>(got) / 2;
    const std::size_t from = sound.samples.size();
    sound.samples.resize(from + count);
    std::memcpy(sound.samples.data() + from, buffer, count * 2);
  }
  return true;
}

}  // namespace cupful::assetgen
