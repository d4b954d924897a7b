// A FileSystem over another one whose files hand out their bytes in small, varying pieces, as
// a read may do. Readers must not take a short read for the end of the file.
#ifndef TESTS_FUZZ_SHORT_READ_FS_H_
#define TESTS_FUZZ_SHORT_READ_FS_H_

#include <memory>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace fuzz {

// Cuts reads into small pieces so that a reader's handling of short reads is exercised.
// ShortReadFileSystem wraps each file opened for reading in a ShortReadFile, which trims the size
// of a request and hands it to the inner file; the other calls go to the wrapped file system
// unchanged. The piece sizes depend only on the pattern and on a count kept in each file, so the
// same input repeats the same run.
class ShortReadFile : public File {
 public:
  ShortReadFile(std::unique_ptr<File> inner, unsigned pattern)
      : inner_(std::move(inner)), pattern_(pattern) {}
  int Read(char* buffer, size_t n, size_t* got) override {
    // Piece sizes 1..16, or the whole request when the pattern is 0.
    unsigned step = step_++;
    // The shift runs through 0, 2, 4 and 6 as the step counts up, and adding the step varies the
    // size beyond that cycle. With pattern 5 the first five pieces are 6, 3, 3, 4 and 10 bytes.
    // The added 1 matters: a request cut down to 0 bytes would look like the end of the file.
    size_t piece = pattern_ == 0 ? n : 1 + ((pattern_ >> (step % 4) * 2) + step) % 16;
    // A request smaller than the piece keeps its own size, so the caller's buffer is not overrun.
    // The inner file sets `*got` and the error code.
    return inner_->Read(buffer, n < piece ? n : piece, got);
  }
  int Write(const char* data, size_t n) override { return inner_->Write(data, n); }
  int Sync() override { return inner_->Sync(); }
  int Close() override { return inner_->Close(); }
  int Identify(FileIdentity* identity) override { return inner_->Identify(identity); }

 private:
  std::unique_ptr<File> inner_;
  unsigned pattern_;
  // Starts at 0 for each opened file, so two files opened with the same pattern are cut alike.
  unsigned step_ = 0;
};

class ShortReadFileSystem : public FileSystem {
 public:
  ShortReadFileSystem(FileSystem& inner, unsigned pattern) : inner_(inner), pattern_(pattern) {}
  const PathRules& path_rules() const override { return inner_.path_rules(); }
  int OpenForReading(std::string_view path, std::unique_ptr<File>* file) override {
    // The inner file lands in a local first, so a failed open leaves `*file` untouched and wraps
    // nothing. On success the wrapper takes over ownership.
    std::unique_ptr<File> opened;
    int error = inner_.OpenForReading(path, &opened);
    if (error == 0) *file = std::make_unique<ShortReadFile>(std::move(opened), pattern_);
    return error;
  }
  // Files from here and from CreateNew come back unwrapped: only OpenForReading cuts reads.
  int Create(std::string_view path, std::unique_ptr<File>* file) override {
    return inner_.Create(path, file);
  }
  int CreateNew(std::string_view path, std::unique_ptr<File>* file, FileAccess access) override {
    return inner_.CreateNew(path, file, access);
  }
  int RenameNoReplace(std::string_view from, std::string_view to) override {
    return inner_.RenameNoReplace(from, to);
  }
  int RenameReplacing(std::string_view from, std::string_view to) override {
    return inner_.RenameReplacing(from, to);
  }
  int AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                   const AppendOptions& options) override {
    return inner_.AppendToFile(path, data, end, options);
  }
  int ReplaceContent(std::string_view path, std::string_view content,
                     ReplaceStep* failed) override {
    return inner_.ReplaceContent(path, content, failed);
  }
  int Delete(std::string_view path) override { return inner_.Delete(path); }
  int DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                        DeleteVerdict* verdict) override {
    return inner_.DeleteIfUnchanged(path, read, verdict);
  }
  int SyncDirectoryOf(std::string_view path) override { return inner_.SyncDirectoryOf(path); }
  int MakeDirectory(std::string_view path, FileAccess access) override {
    return inner_.MakeDirectory(path, access);
  }
  int FindFirst(std::string_view pattern, DirEntry* entry) override {
    return inner_.FindFirst(pattern, entry);
  }
  int FindNames(std::string_view pattern, std::vector<std::string>* names) override {
    return inner_.FindNames(pattern, names);
  }
  int ModifiedSecondsAgo(std::string_view path, int64_t* seconds) override {
    return inner_.ModifiedSecondsAgo(path, seconds);
  }
  int DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) override {
    return inner_.DirectoryChangedSecondsAgo(path, seconds);
  }
  int RemoveEmptyDirectory(std::string_view path) override {
    return inner_.RemoveEmptyDirectory(path);
  }
  int Identify(std::string_view path, FileIdentity* identity) override {
    return inner_.Identify(path, identity);
  }
  int ProbeFileForWriting(std::string_view path, bool* exists) override {
    return inner_.ProbeFileForWriting(path, exists);
  }
  int ProbeDirectoryForWriting(std::string_view path) override {
    return inner_.ProbeDirectoryForWriting(path);
  }
  ShortString CurrentDirectory() override { return inner_.CurrentDirectory(); }
  ShortString FullPath(std::string_view path) override { return inner_.FullPath(path); }

 private:
  // Borrowed, not owned: the wrapped file system must outlive this object.
  FileSystem& inner_;
  unsigned pattern_;
};

}  // namespace fuzz

#endif  // TESTS_FUZZ_SHORT_READ_FS_H_
