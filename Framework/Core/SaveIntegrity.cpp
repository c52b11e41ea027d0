/*
 * Keeps a text manifest beside the saves with the size and CRC-32 of each file, so that a reader
 * can tell whether a file's bytes are the ones recorded. Load reads and parses it, Verify compares
 * bytes with it, and Set, AllowPending and DropPending change it in memory only until Write
 * formats and stores it. An entry may hold a current and a pending record, and bytes matching
 * either are accepted. A manifest that cannot be read or parsed becomes an empty one, for which
 * Verify answers NO_RECORD.
 */
#include "Framework/Core/SaveIntegrity.h"

#include <array>
#include <charconv>
#include <vector>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace sky {
namespace {

// Entry i is what eight single-bit steps make of i, using the reflected CRC-32 polynomial, so
// Crc32 needs one lookup per byte. The constexpr table below has this evaluated at compile time.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> CRC_TABLE = MakeCrcTable();

std::string ManifestPath(const std::string& savesFolder) {
  return savesFolder + "/" + SaveManifest::FILE_NAME;
}

// "size crc" as written by Format: a decimal size within the save cap and eight hex digits.
std::optional<SaveRecord> ParseRecord(std::string_view sizeText, std::string_view crcText) {
  SaveRecord record;
  auto [sizeEnd, sizeError] =
      std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), record.size);
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // must be compared too; otherwise "12x" would pass as 12.
  if (sizeError != std::errc() || sizeEnd != sizeText.data() + sizeText.size()) return std::nullopt;
  if (record.size > MAX_SAVE_FILE_BYTES) return std::nullopt;
  if (crcText.size() != 8) return std::nullopt;
  auto [crcEnd, crcError] = std::from_chars(crcText.data(), crcText.data() + crcText.size(), record.crc, 16);
  if (crcError != std::errc() || crcEnd != crcText.data() + crcText.size()) return std::nullopt;
  return record;
}

std::string FormatRecord(const SaveRecord& record) {
  char crc[9];
  static constexpr char HEX[] = "0123456789abcdef";
  // Takes the highest four bits first and keeps leading zeros: 0x1A becomes "0000001a", the eight
  // digits ParseRecord insists on.
  for (int i = 0; i < 8; ++i)
    crc[i] = HEX[(record.crc >> (28 - 4 * i)) & 0xF];
  crc[8] = '\0';
  return std::to_string(record.size) + " " + crc;
}

// Splits at single spaces; at most `maxWords` (more is an error: nothing).
std::optional<std::vector<std::string_view>> Words(std::string_view line, size_t maxWords) {
  std::vector<std::string_view> words;
  size_t start = 0;
  // Includes the position just past the end, so a trailing space yields an empty word and is
  // refused, as are an empty line and a double space.
  while (start <= line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    if (end == start || words.size() == maxWords) return std::nullopt;
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// "check <crc of everything before>\n".
constexpr size_t CHECK_LINE_BYTES = 6 + 8 + 1;
std::string CheckLine(std::string_view body) {
  // The size of 0 is only a filler: the text up to the first space is cut off and the eight digits
  // remain. The line therefore has a fixed length, which lets Parse find it by counting back from
  // the end.
  const std::string record = FormatRecord(SaveRecord{
      0, Crc32(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()))});
  return "check " + record.substr(record.find(' ') + 1) + "\n";
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t byte : bytes)
    c = CRC_TABLE[(c ^ byte) & 0xFFu] ^ (c >> 8);
  // With the inversions at start and end, empty input gives 0.
  return c ^ 0xFFFFFFFFu;
}

SaveRecord RecordOf(std::span<const uint8_t> bytes) {
  return SaveRecord{bytes.size(), Crc32(bytes)};
}

// Spaces and line breaks must stay out because they separate the words and lines of the manifest;
// path separators are refused as well.
bool SaveManifest::IsValidName(std::string_view fileName) {
  if (fileName.empty() || fileName.size() > MAX_NAME_LENGTH) return false;
  for (char c : fileName) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<SaveManifest> SaveManifest::Parse(std::string_view text) {
  if (text.size() > MAX_FILE_BYTES) return std::nullopt;
  // The last line checks the rest: a flipped record would otherwise make a good file look damaged and send
  // it back to its older backup.
  if (text.size() < CHECK_LINE_BYTES || text.back() != '\n') return std::nullopt;
  const std::string_view body = text.substr(0, text.size() - CHECK_LINE_BYTES);
  // Compares the whole line, so the word "check" and the lower-case digits must match too.
  if (text.substr(body.size()) != CheckLine(body)) return std::nullopt;
  text = body;
  SaveManifest manifest;
  size_t start = 0;
  bool headerSeen = false;
  // Each pass consumes one line, so the loop ends with the text.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return std::nullopt;  // the writer ends every line
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!headerSeen) {
      if (line != HEADER) return std::nullopt;
      headerSeen = true;
      continue;
    }
    std::optional<std::vector<std::string_view>> words = Words(line, 5);
    // Three words are a name and its current record, and five add a pending one. Any other count
    // refuses the whole manifest, as does a repeated name below.
    if (!words || (words->size() != 3 && words->size() != 5)) return std::nullopt;
    const std::string name((*words)[0]);
    if (!IsValidName(name) || manifest.HasRecord(name) || manifest.entries_.size() >= MAX_ENTRIES)
      return std::nullopt;
    Entry entry;
    // "-" stands for "no content yet" in the current slot.
    if ((*words)[1] != "-" || (*words)[2] != "-") {
      // Reached also when only one of the two words is a dash; ParseRecord then fails, so only the
      // pair means an empty slot.
      entry.current = ParseRecord((*words)[1], (*words)[2]);
      if (!entry.current) return std::nullopt;
    }
    if (words->size() == 5) {
      entry.pending = ParseRecord((*words)[3], (*words)[4]);
      if (!entry.pending) return std::nullopt;
    }
    manifest.entries_.emplace(name, entry);
  }
  if (!headerSeen) return std::nullopt;
  return manifest;
}

std::string SaveManifest::Format() const {
  std::string text = HEADER;
  text.push_back('\n');
  for (const auto& [name, entry] : entries_) {
    text += name;
    text += " ";
    text += entry.current ? FormatRecord(*entry.current) : std::string("- -");
    if (entry.pending) text += " " + FormatRecord(*entry.pending);
    text.push_back('\n');
  }
  // The argument is computed before the append, so the check covers the header and all records but
  // not itself.
  text += CheckLine(text);
  return text;
}

SaveManifest SaveManifest::Load(const std::string& savesFolder) {
  std::string text;
  FileReadResult read = ReadBoundedFile(ManifestPath(savesFolder), MAX_FILE_BYTES, text);
  // A missing manifest is an ordinary state and is not logged, unlike one that exists but cannot
  // be read.
  if (read.status == FileReadStatus::MISSING) return {};
  if (!read.Ok()) {
    Log::Error("Save integrity records cannot be read (" + read.problem + "); saves are read without them");
    return {};
  }
  std::optional<SaveManifest> manifest = Parse(text);
  if (!manifest) {
    Log::Error("Save integrity records in " + ManifestPath(savesFolder) +
               " are damaged; saves are read without them");
    return {};
  }
  return std::move(*manifest);
}

bool SaveManifest::Write(const std::string& savesFolder, std::string* error) const {
  return Files::WriteAtomic(ManifestPath(savesFolder), Format(), error);
}

SaveManifest::Check SaveManifest::Verify(const std::string& fileName, std::span<const uint8_t> bytes) const {
  auto it = entries_.find(fileName);
  if (it == entries_.end()) return Check::NO_RECORD;
  const SaveRecord actual = RecordOf(bytes);
  const Entry& entry = it->second;
  // With a pending record announced before a file is replaced, both the old and the new content
  // match, whichever is found on disk.
  if ((entry.current && *entry.current == actual) || (entry.pending && *entry.pending == actual))
    return Check::MATCHES;
  return Check::DIFFERS;
}

std::optional<SaveRecord> SaveManifest::Current(const std::string& fileName) const {
  auto it = entries_.find(fileName);
  if (it == entries_.end()) return std::nullopt;
  return it->second.current;
}

void SaveManifest::Set(const std::string& fileName, SaveRecord record) {
  if (!IsValidName(fileName)) return;
  Entry& entry = entries_[fileName];
  entry.current = record;
  // The new record settles the entry, so content announced earlier is no longer accepted.
  entry.pending.reset();
}

void SaveManifest::AllowPending(const std::string& fileName, SaveRecord record) {
  if (!IsValidName(fileName)) return;
  // A name not seen before gets an entry without a current record, which Format writes as "- -".
  entries_[fileName].pending = record;
}

void SaveManifest::DropPending(const std::string& fileName) {
  auto it = entries_.find(fileName);
  if (it == entries_.end()) return;
  it->second.pending.reset();
  // An entry left with neither record would make Verify answer DIFFERS for any content; without
  // the entry it answers NO_RECORD.
  if (!it->second.current) entries_.erase(it);
}

}  // namespace sky
