// Text files over a FileSystem, read and written by the system's line rules.
//
// Exchange files (result files, GDT/LDT files, the temporary field-line file, .pid files):
// a CR ends a line, an LF right after it belongs to that line end, an LF alone is an ordinary
// byte, and byte 26 ends the file. Local files that people edit (configuration and message
// files) also end a line at an LF alone and are converted to Windows-1252: from UTF-16 (little-
// or big-endian) when they begin with its byte-order mark, from UTF-8 when they begin with its
// byte-order mark or are valid UTF-8 holding multi-byte sequences.
//
// A line longer than 255 bytes is cut to its first 255; the rest of it is skipped.
// Written lines always end with CR LF.
#ifndef TEXT_TEXT_FILE_H_
#define TEXT_TEXT_FILE_H_

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "base/byte_search.h"
#include "base/short_string.h"
#include "platform/platform.h"

enum class TextKind { kExchange, kExchangeLfToo, kLocal };

class TextReader {
 public:
  explicit TextReader(FileSystem& fs, TextKind kind = TextKind::kExchange);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens `path` for reading, closing a file opened before. Returns 0 or the error number.
  // A local file is read whole here (up to 4 MiB of the file's own bytes, whatever its
  // encoding; the rest is ignored) to learn its encoding,
  // so a read error shows once the lines read whole before it have been used.
  int Open(std::string_view path);
  bool is_open() const;
  // The open file (for its identity), or nullptr.
  File* file() { return file_.get(); }
  // Changes between the two exchange kinds, also while a file is open (the lines from here
  // on follow the new rules); a local reader stays local.
  void SetExchangeKind(bool lf_ends_line) {
    if (kind_ != TextKind::kLocal)
      kind_ = lf_ends_line ? TextKind::kExchangeLfToo : TextKind::kExchange;
  }

  // Reads the next line into `*line`. At the end of the file, and once a read has failed,
  // every call yields an empty line.
  void ReadLine(ShortString* line);
  // The same, without the cut at 255 bytes (for the INI lookup, whose values may be longer
  // than what is left of a cut line after the key).
  void ReadLine(std::string* line);
  // The same as ReadLine(ShortString*), as a view that stays valid until the next call on
  // this reader: a line that lies whole in the buffer is not copied.
  void ReadLineView(std::string_view* line) {
    // Inline for the common line of an exchange file: its CR and the byte after it are in
    // the buffer (before any byte 26).
    if (kind_ == TextKind::kExchange && file_ && pos_ < stop_) {
      const char* data = buffer_.get();
      const size_t end = pos_ + FindByte(data + pos_, stop_ - pos_, '\r');
      if (end < stop_ && end + 1 < end_) {
        *line = std::string_view(data + pos_, std::min(end - pos_, ShortString::kCapacity));
        pos_ = data[end + 1] == '\n' ? end + 2 : end + 1;
        return;
      }
    }
    ReadLineViewElsewhere(line);
  }
  // Passes over whole lines until the next line that begins with `c`, which stays unread (or
  // to the end of the file): the same as reading lines and dropping those that do not begin
  // with `c`, failures included, but without looking at each of them. Between ReadLine calls
  // the reader always stands at the start of a line.
  void SkipToLineStartingWith(char c);
  // True at the physical end, at a byte 26, and after a failed read.
  bool Eof() {
    // Inline while the buffer holds the next byte: the passes ask before every line.
    if (file_ && pos_ < end_) return buffer_[pos_] == 26;
    return EofAfterBuffer();
  }
  // The first error since the last Open (0 when none), as the classic number; a call without
  // an open file gives 103. It stays until the next Open: a failed read keeps the reader at
  // its end (Eof() true, every line empty), so one look after the lines are read, or after
  // any one of them, tells whether they are all that the file holds.
  int error() const { return error_; }

  // Closes the file. Returns 0 or the error number (103 when none is open).
  int Close();

 private:
  bool Fill();
  bool EofAfterBuffer();
  void ReadLineViewElsewhere(std::string_view* line);
  // Marks the buffer filled up to `end` and finds its first byte 26.
  void SetEnd(size_t end);
  void Fail(int error);
  template <typename Line>
  void ReadLineInto(Line* line);
  void LoadLocalText();

  FileSystem& fs_;
  TextKind kind_;
  std::unique_ptr<File> file_;
  std::unique_ptr<char[]> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  // The buffer's first byte 26, or end_: no line reaches past it. The reader never moves
  // beyond a byte 26, so it stays valid until the next Fill.
  size_t stop_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  int error_ = 0;
  // A local file, whole and already converted; Fill() serves it in buffer-sized pieces.
  std::string local_text_;
  size_t local_pos_ = 0;
  // A read failure while the local file was loaded, reported once its lines are used up.
  int deferred_error_ = 0;
  // The line of ReadLineView when it could not be handed out where it lies.
  ShortString spill_;
};

class TextWriter {
 public:
  explicit TextWriter(FileSystem& fs);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates `path`; an existing file is emptied. Returns 0 or the error number.
  int Create(std::string_view path);
  // Creates `path` only when no entry of that name exists (5 otherwise; links never followed),
  // readable by whom `access` says.
  int CreateNew(std::string_view path, FileAccess access = FileAccess::kShared);
  bool is_open() const;

  // Appends bytes exactly as given. Returns 0 or the error number of this or an earlier
  // buffered write (103 when no file is open).
  int Write(std::string_view bytes);
  // Appends `text` and CR LF.
  int WriteLine(std::string_view text);
  // Room for `n` more bytes (n at most kRoomLimit) at the end of the buffer, flushing first
  // when they would not fit, so that a caller builds a line where it is buffered instead of
  // copying it in. Returns 0 or the error number, as Write does; sets `*room` only on 0.
  static constexpr size_t kRoomLimit = 4096;
  static constexpr size_t kBufferBytes = 256 * 1024;  // bytes buffered before a write
  int Reserve(size_t n, char** room) {
    // Inline while the room is there: a line is reserved for every field.
    if (file_ && error_ == io::kOk && used_ + n <= kBufferBytes) {
      *room = buffer_.get() + used_;
      return io::kOk;
    }
    return ReserveAfterFlush(n, room);
  }
  // Takes the first `n` bytes of the room of the last Reserve as written.
  void Commit(size_t n) { used_ += n; }
  // Writes out what is buffered. Returns 0 or the error number.
  int Flush();
  // Flushes and makes everything written durable (File::Sync). Returns 0 or the error
  // number; a failed sync counts as a failed write from then on.
  int Sync();
  // The file will be synced at its end (File::SyncWhileWriting). Only while it is open.
  void SyncWhileWriting() {
    if (file_) file_->SyncWhileWriting();
  }
  // Appends the rest of `source` (from its position to its end) after what was written, as
  // the file system copies it. Returns 0 or the error number, as Write does.
  int AppendRestOf(File& source);

  // Flushes and closes. Returns the first error of the flush or the close.
  int Close();

 private:
  int Open(std::string_view path, bool only_new, FileAccess access);
  int ReserveAfterFlush(size_t n, char** room);

  FileSystem& fs_;
  std::unique_ptr<File> file_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  int error_ = 0;
};

#endif  // TEXT_TEXT_FILE_H_
