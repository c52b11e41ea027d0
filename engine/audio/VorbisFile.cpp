#include "engine/audio/VorbisFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace sky {
namespace {

// The stream as libvorbisfile's read callbacks see it: a cursor over bytes already in memory.
struct MemoryStream {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

size_t ReadMemory(void* destination, size_t size, size_t count, void* source) {
  auto* stream = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const size_t left = stream->bytes.size() - stream->position;
  const size_t items = std::min(count, left / size);
  std::memcpy(destination, stream->bytes.data() + stream->position, items * size);
  stream->position += items * size;
  return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* stream = static_cast<MemoryStream*>(source);
  const auto size = static_cast<ogg_int64_t>(stream->bytes.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream->position);
  if (whence == SEEK_END) base = size;
  if (offset < -base || offset > size - base) return -1;
  stream->position = static_cast<size_t>(base + offset);
  return 0;
}

long TellMemory(void* source) {
  return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

std::string DescribeOpenError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not a Vorbis stream";
    case OV_EREAD:
    case OV_EBADHEADER:
      return "the stream's headers are damaged or cut short";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    default:
      return "the Vorbis stream cannot be opened (libvorbisfile error " + std::to_string(code) + ")";
  }
}

// Clears the decoder on every way out once it has opened.
class OpenStream {
 public:
  OpenStream() = default;
  ~OpenStream() {
    if (open_) ov_clear(&file_);
  }
  OpenStream(const OpenStream&) = delete;
  OpenStream& operator=(const OpenStream&) = delete;

  [[nodiscard]] int Open(MemoryStream& source) {
    const ov_callbacks callbacks = {ReadMemory, SeekMemory, nullptr, TellMemory};
    // On failure libvorbisfile frees what it allocated itself; ov_clear is only for an opened file.
    int code = ov_open_callbacks(&source, &file_, nullptr, 0, callbacks);
    open_ = code == 0;
    return code;
  }
  [[nodiscard]] OggVorbis_File* Get() { return &file_; }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

// Damaged pages are skipped (ov_read reports a hole and goes on); this many in a row means nothing useful is
// left, and bounds the loop on a stream of garbage pages.
constexpr int MAX_HOLES_IN_A_ROW = 64;
constexpr int CHUNK_BYTES = 16384;

}  // namespace

std::optional<DecodedAudio> DecodeVorbis(std::span<const uint8_t> bytes, std::string& error) {
  MemoryStream source{bytes, 0};
  OpenStream stream;
  if (int code = stream.Open(source); code != 0) {
    error = DescribeOpenError(code);
    return std::nullopt;
  }
  OggVorbis_File* file = stream.Get();
  const vorbis_info* info = ov_info(file, -1);
  if (info == nullptr) {
    error = "the stream has no Vorbis headers";
    return std::nullopt;
  }
  if (info->channels < 1 || info->channels > AudioClip::MAX_CHANNELS) {
    error = std::to_string(info->channels) + " channels (mono and stereo are supported)";
    return std::nullopt;
  }
  if (info->rate < AudioClip::MIN_FREQUENCY || info->rate > AudioClip::MAX_FREQUENCY) {
    error = "sample rate " + std::to_string(info->rate) + " Hz is out of range";
    return std::nullopt;
  }
  DecodedAudio decoded;
  decoded.channels = info->channels;
  decoded.frequency = static_cast<int>(info->rate);
  const int64_t maxSamples =
      std::min<int64_t>(AudioClip::MAX_SAMPLES,
                        static_cast<int64_t>(AudioClip::MAX_SECONDS * decoded.frequency) * decoded.channels);

  char chunk[CHUNK_BYTES];
  int holesInARow = 0;
  // Each pass either adds samples, counts a hole, or ends; the sample cap and the hole count bound it.
  while (true) {
    int section = 0;
    const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    const long got = ov_read(file, chunk, CHUNK_BYTES, bigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) {
      if (++holesInARow > MAX_HOLES_IN_A_ROW) break;
      continue;
    }
    if (got < 0) {
      error = "the Vorbis stream is damaged (libvorbisfile error " + std::to_string(got) + ")";
      return std::nullopt;
    }
    holesInARow = 0;
    // A chained stream may change its layout part-way; the clip has one layout.
    const vorbis_info* current = ov_info(file, section);
    if (current == nullptr || current->channels != decoded.channels || current->rate != info->rate) {
      error = "the stream changes its channels or sample rate part-way";
      return std::nullopt;
    }
    const size_t samples = static_cast<size_t>(got) / 2;
    if (static_cast<int64_t>(decoded.samples.size() + samples) > maxSamples) {
      error = "the stream decodes to more than " + std::to_string(AudioClip::MAX_SECONDS) + " s or " +
              std::to_string(AudioClip::MAX_SAMPLES) + " samples";
      return std::nullopt;
    }
    const size_t start = decoded.samples.size();
    decoded.samples.resize(start + samples);
    std::memcpy(decoded.samples.data() + start, chunk, samples * 2);
  }
  if (decoded.samples.empty()) {
    error = "the stream holds no decodable audio";
    return std::nullopt;
  }
  // ov_read hands out whole frames; trim defensively so the clip sees whole frames only.
  decoded.samples.resize(decoded.samples.size() - decoded.samples.size() % size_t(decoded.channels));
  return decoded;
}

}  // namespace sky
