#include "text/text_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/byte_search.h"
#include "base/encoding.h"
#include "base/utf8_letters.h"

namespace {

// A quarter of the system calls of 64 KB on the large files (the result file is read twice,
// the record written, read and written again). Allocated without zeroing: a small file
// touches only the pages it uses.
constexpr size_t kBufferSize = 256 * 1024;
static_assert(TextWriter::kRoomLimit <= kBufferSize);
static_assert(TextWriter::kBufferBytes == kBufferSize);
// Local files are read whole, to decide on their encoding; more than this is never a
// configuration or message file, so the rest is ignored.
constexpr size_t kLocalFileLimit = 4 * 1024 * 1024;
constexpr char kEndOfFile = 26;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The first byte in [from, to) that ends a line, or `to`. `to` stops short of the buffer's
// first byte 26, so a line has one search for its CR; the result file is read twice.
size_t FindLineEnd(const char* data, size_t from, size_t to, bool lf_ends_line) {
  const char* begin = data + from;
  size_t n = FindByte(begin, to - from, '\r');
  if (lf_ends_line) {
    if (const void* lf = std::memchr(begin, '\n', n)) n = static_cast<const char*>(lf) - begin;
  }
  return from + n;
}

}  // namespace

TextReader::TextReader(FileSystem& fs, TextKind kind) : fs_(fs), kind_(kind) {}

TextReader::~TextReader() {
  if (file_) file_->Close();
}

int TextReader::Open(std::string_view path) {
  if (file_) {
    file_->Close();
    file_.reset();
  }
  pos_ = end_ = stop_ = 0;
  at_end_ = false;
  failed_ = false;
  error_ = 0;
  local_text_.clear();
  local_pos_ = 0;
  deferred_error_ = 0;
  int error = fs_.OpenForReading(path, &file_);
  if (error != io::kOk) {
    file_.reset();
    return error;
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  if (kind_ == TextKind::kLocal) LoadLocalText();
  return io::kOk;
}

void TextReader::LoadLocalText() {
  std::string raw;
  bool cut_at_last_line_end = false;
  while (raw.size() < kLocalFileLimit) {
    size_t got = 0;
    int error = file_->Read(buffer_.get(), kBufferSize, &got);
    if (error != io::kOk) {
      // The lines read whole before the failure still count (a setting read before a read
      // error takes effect); the failure shows when the reader gets to it.
      deferred_error_ = error;
      cut_at_last_line_end = true;
      break;
    }
    if (got == 0) break;
    raw.append(buffer_.get(), std::min(got, kLocalFileLimit - raw.size()));
  }
  auto cut = [](std::string* text) {
    size_t last_end = text->find_last_of("\r\n");
    text->resize(last_end == std::string::npos ? 0 : last_end + 1);
  };
  // A file saved as "Unicode": its line ends are two bytes wide, so it is cut once converted.
  const bool little = raw.compare(0, kUtf16LeMark.size(), kUtf16LeMark) == 0;
  if (little || raw.compare(0, kUtf16BeMark.size(), kUtf16BeMark) == 0) {
    local_text_ = Windows1252FromUtf16(std::string_view(raw).substr(2), /*big_endian=*/!little);
    if (cut_at_last_line_end) cut(&local_text_);
    return;
  }
  if (cut_at_last_line_end) cut(&raw);
  // Composed as well: an editor that writes "u" and U+0308 for "ü" gives "ü", not "u?". A
  // letter that 1252 lacks stays '?': a setting's name or path must not silently change.
  if (raw.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
    local_text_ = Windows1252FromUtf8Composed(std::string_view(raw).substr(kByteOrderMark.size()),
                                              Utf8Lacking::kQuestionMark);
  } else if (IsUtf8WithMultiByte(raw)) {
    local_text_ = Windows1252FromUtf8Composed(raw, Utf8Lacking::kQuestionMark);
  } else {
    local_text_ = std::move(raw);
  }
}

bool TextReader::is_open() const { return file_ != nullptr; }

void TextReader::Fail(int error) {
  if (error_ == 0) error_ = error;
  failed_ = true;
  at_end_ = true;
  pos_ = end_ = stop_ = 0;
}

bool TextReader::Fill() {
  if (at_end_) return false;
  pos_ = end_ = stop_ = 0;
  if (kind_ == TextKind::kLocal) {
    size_t count = std::min(kBufferSize, local_text_.size() - local_pos_);
    if (count == 0) {
      if (deferred_error_ != 0) {
        Fail(deferred_error_);
        deferred_error_ = 0;
      }
      at_end_ = true;
      return false;
    }
    std::memcpy(buffer_.get(), local_text_.data() + local_pos_, count);
    local_pos_ += count;
    SetEnd(count);
    return true;
  }
  size_t got = 0;
  int error = file_->Read(buffer_.get(), kBufferSize, &got);
  if (error != io::kOk) {
    Fail(error);
    return false;
  }
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  SetEnd(got);
  return true;
}

void TextReader::SetEnd(size_t end) {
  end_ = end;
  const void* eof = std::memchr(buffer_.get(), kEndOfFile, end);
  stop_ = eof != nullptr ? static_cast<size_t>(static_cast<const char*>(eof) - buffer_.get()) : end;
}

void TextReader::ReadLine(ShortString* line) { ReadLineInto(line); }

void TextReader::ReadLine(std::string* line) { ReadLineInto(line); }

namespace {

void AppendBytes(ShortString* line, std::string_view bytes) { line->Append(bytes); }
void AppendBytes(std::string* line, std::string_view bytes) { line->append(bytes); }
void ClearLine(ShortString* line) { line->Clear(); }
void ClearLine(std::string* line) { line->clear(); }

}  // namespace

template <typename Line>
void TextReader::ReadLineInto(Line* line) {
  ClearLine(line);
  if (!file_) {
    if (error_ == 0) error_ = io::kFileNotOpen;
    return;
  }
  const bool lf_ends_line = kind_ != TextKind::kExchange;
  for (;;) {
    if (pos_ == end_ && !Fill()) {
      if (failed_) ClearLine(line);
      return;
    }
    const char* data = buffer_.get();
    size_t start = pos_;
    pos_ = FindLineEnd(data, pos_, stop_, lf_ends_line);
    AppendBytes(line, std::string_view(data + start, pos_ - start));
    if (pos_ == end_) continue;
    char c = data[pos_];
    if (c == kEndOfFile) return;  // stays unread: the file ends here
    ++pos_;
    if (c == '\r') {
      // The LF of a CR LF may be the first byte of the next buffer.
      if (pos_ == end_ && !Fill()) {
        if (failed_) ClearLine(line);
        return;
      }
      if (buffer_[pos_] == '\n') ++pos_;
    }
    return;
  }
}

void TextReader::ReadLineViewElsewhere(std::string_view* line) {
  // A line that ends inside the buffer, with the LF of its CR LF there too (or without one),
  // needs no read: it is handed out where it lies. Every other line takes the copying way.
  if (file_ && pos_ < end_) {
    const char* data = buffer_.get();
    const size_t end = kind_ == TextKind::kExchange
                           ? pos_ + FindByte(data + pos_, stop_ - pos_, '\r')
                           : FindLineEnd(data, pos_, stop_, /*lf_ends_line=*/true);
    if (end < end_ && (data[end] != '\r' || end + 1 < end_)) {
      *line = std::string_view(data + pos_, std::min(end - pos_, ShortString::kCapacity));
      pos_ = end;
      const char c = data[end];
      if (c == kEndOfFile) return;  // stays unread: the file ends here
      ++pos_;
      if (c == '\r' && data[pos_] == '\n') ++pos_;
      return;
    }
  }
  ReadLine(&spill_);
  *line = spill_.view();
}

void TextReader::SkipToLineStartingWith(char c) {
  if (!file_) {
    if (error_ == 0) error_ = io::kFileNotOpen;
    return;
  }
  if (kind_ != TextKind::kExchange) {
    // Local files are small: line by line.
    while (!Eof() && buffer_[pos_] != c) ReadLine(&spill_);
    return;
  }
  // A `c` begins a line when the byte before it is a CR, or an LF right after a CR. The
  // search looks for `c` only, a rare byte, and then at the bytes before it: at the reader's
  // position a line begins anyway; after a refill in the middle of a line the two last bytes
  // of the buffer before stand before the new one.
  bool at_line_start = true;
  char before1 = 0, before2 = 0;
  for (;;) {
    if (pos_ == end_ && !Fill()) return;  // the end, or a failed read (kept by Fill)
    const char* data = buffer_.get();
    if (pos_ == stop_) return;  // a byte 26 ends the file
    if (at_line_start && data[pos_] == c) return;
    const size_t low = pos_;
    // The byte `k` places before position q (k = 1 or 2).
    auto byte_before = [&](size_t q, size_t k) -> char {
      if (q >= low + k) return data[q - k];
      if (at_line_start) return 0;
      return k - (q - low) == 1 ? before1 : before2;
    };
    for (size_t from = low; from < stop_;) {
      const void* found = std::memchr(data + from, c, stop_ - from);
      if (found == nullptr) break;
      const size_t q = static_cast<size_t>(static_cast<const char*>(found) - data);
      const char prev1 = byte_before(q, 1);
      if (prev1 == '\r' || (prev1 == '\n' && byte_before(q, 2) == '\r')) {
        pos_ = q;
        return;
      }
      from = q + 1;
    }
    if (stop_ < end_) {  // the byte 26 ends the file inside a line
      pos_ = stop_;
      return;
    }
    before2 = end_ - low >= 2 ? data[end_ - 2] : byte_before(end_ - 1, 1);
    before1 = data[end_ - 1];
    pos_ = end_;
    at_line_start = false;
  }
}

bool TextReader::EofAfterBuffer() {
  if (!file_) {
    if (error_ == 0) error_ = io::kFileNotOpen;
    return true;
  }
  if (pos_ == end_ && !Fill()) return true;
  return buffer_[pos_] == kEndOfFile;
}

int TextReader::Close() {
  if (!file_) return io::kFileNotOpen;
  int error = file_->Close();
  file_.reset();
  pos_ = end_ = stop_ = 0;
  at_end_ = false;
  failed_ = false;
  local_text_.clear();
  local_text_.shrink_to_fit();
  return error;
}

// TextWriter.

TextWriter::TextWriter(FileSystem& fs) : fs_(fs) {}

TextWriter::~TextWriter() {
  if (file_) Close();
}

int TextWriter::Create(std::string_view path) { return Open(path, false, FileAccess::kShared); }

int TextWriter::CreateNew(std::string_view path, FileAccess access) {
  return Open(path, true, access);
}

int TextWriter::Open(std::string_view path, bool only_new, FileAccess access) {
  if (file_) Close();
  used_ = 0;
  error_ = 0;
  int error = only_new ? fs_.CreateNew(path, &file_, access) : fs_.Create(path, &file_);
  if (error != io::kOk) {
    file_.reset();
    return error;
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  return io::kOk;
}

bool TextWriter::is_open() const { return file_ != nullptr; }

int TextWriter::Write(std::string_view bytes) {
  if (!file_) return io::kFileNotOpen;
  // After a failure nothing more is written: the file is already incomplete.
  if (error_ != io::kOk) return error_;
  if (used_ + bytes.size() > kBufferSize) {
    if (Flush() != io::kOk) return error_;
    if (bytes.size() >= kBufferSize) {
      int error = file_->Write(bytes.data(), bytes.size());
      if (error != io::kOk) error_ = error;
      return error_;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return io::kOk;
}

int TextWriter::ReserveAfterFlush(size_t n, char** room) {
  if (!file_) return io::kFileNotOpen;
  if (error_ != io::kOk) return error_;
  // The same flush as Write's, so the file sees the same writes either way.
  if (used_ + n > kBufferSize && Flush() != io::kOk) return error_;
  *room = buffer_.get() + used_;
  return io::kOk;
}

int TextWriter::WriteLine(std::string_view text) {
  int error = Write(text);
  if (error != io::kOk) return error;
  return Write("\r\n");
}

int TextWriter::Flush() {
  if (!file_) return io::kFileNotOpen;
  if (error_ == io::kOk && used_ > 0) {
    int error = file_->Write(buffer_.get(), used_);
    if (error != io::kOk) error_ = error;
  }
  used_ = 0;
  return error_;
}

int TextWriter::Sync() {
  if (int error = Flush(); error != io::kOk) return error;
  int error = file_->Sync();
  if (error != io::kOk) error_ = error;
  return error;
}

int TextWriter::AppendRestOf(File& source) {
  if (Flush() != io::kOk) return error_;
  int error = source.CopyRestTo(*file_);
  if (error != io::kOk) error_ = error;
  return error_;
}

int TextWriter::Close() {
  if (!file_) return io::kFileNotOpen;
  int error = Flush();
  int close_error = file_->Close();
  file_.reset();
  error_ = 0;
  return error != io::kOk ? error : close_error;
}
