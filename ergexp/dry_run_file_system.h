// A file system over another one that leaves that one exactly as it is, for a check that runs
// the real steps of a run without their effects (ergexp /check).
//
// What the run reads comes from the other file system; what it creates, writes, renames,
// deletes or makes stays here, in memory, and is read back from here (a file made here is
// found, listed and opened as on the disk; a file deleted here is gone for the run). Before a
// change is taken in, the other file system is asked without writing whether it would take it
// (FileSystem::ProbeFileForWriting, ProbeDirectoryForWriting), so a step fails here with the
// error number that it would get there: 3 for a missing directory, 5 for a name that is taken
// or a refusal. Nothing here ever calls a writing operation of the other file system.
//
// Names are compared as the other file system's FullPath gives them, letter case included.
// Only a file made here can be renamed (the run renames only its own files); another one
// gives 5.
#ifndef ERGEXP_DRY_RUN_FILE_SYSTEM_H_
#define ERGEXP_DRY_RUN_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

class DryRunFileSystem : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& disk) : disk_(disk) {}

  // The content of the file `path` as made or changed here; nullptr when it was not.
  const std::string* MadeFile(std::string_view path);
  // Whether the directory `path` was made here.
  bool MadeDirectory(std::string_view path);

  const PathRules& path_rules() const override { return disk_.path_rules(); }
  int OpenForReading(std::string_view path, std::unique_ptr<File>* file) override;
  int Create(std::string_view path, std::unique_ptr<File>* file) override;
  // Of `access`: nothing is made on the disk, so nobody else could read it.
  int CreateNew(std::string_view path, std::unique_ptr<File>* file,
                FileAccess access = FileAccess::kShared) override;
  int RenameNoReplace(std::string_view from, std::string_view to) override;
  int RenameReplacing(std::string_view from, std::string_view to) override;
  int AppendToFile(std::string_view path, std::string_view data, int64_t* end,
                   const AppendOptions& options = {}) override;
  int ReplaceContent(std::string_view path, std::string_view content, ReplaceStep* failed) override;
  int Delete(std::string_view path) override;
  int DeleteIfUnchanged(std::string_view path, const FileIdentity& read,
                        DeleteVerdict* verdict) override;
  int SyncDirectoryOf(std::string_view path) override;
  int MakeDirectory(std::string_view path, FileAccess access = FileAccess::kShared) override;
  int FindFirst(std::string_view pattern, DirEntry* entry) override;
  int FindNames(std::string_view pattern, std::vector<std::string>* names) override;
  int ModifiedSecondsAgo(std::string_view path, int64_t* seconds) override;
  int DirectoryChangedSecondsAgo(std::string_view path, int64_t* seconds) override;
  // Only a directory made here, and empty here, is removed; one of the disk gives 5 and stays.
  int RemoveEmptyDirectory(std::string_view path) override;
  int Identify(std::string_view path, FileIdentity* identity) override;
  int ProbeFileForWriting(std::string_view path, bool* exists) override;
  int ProbeDirectoryForWriting(std::string_view path) override;
  ShortString CurrentDirectory() override { return disk_.CurrentDirectory(); }
  ShortString FullPath(std::string_view path) override { return disk_.FullPath(path); }

 private:
  using Content = std::shared_ptr<std::string>;

  std::string Full(std::string_view path) { return std::string(disk_.FullPath(path).view()); }
  // The directory that holds the entry `full`, without its separator (but a root's).
  std::string ParentOf(const std::string& full) const;
  // Whether the disk has an entry `full` that was not deleted here; its entry then.
  bool OnDisk(const std::string& full, DirEntry* entry);
  bool Exists(const std::string& full);
  // 0 when a new entry `full` could be made: its directory was made here, or the disk's
  // would take one.
  int NewEntryError(const std::string& full);
  // A file made here, or the disk's file `full` taken in with its content so far.
  int TakeIn(const std::string& full, Content* content);
  // The matches of the name part of `pattern` among the entries made here, in its directory.
  std::vector<DirEntry> MadeMatches(std::string_view pattern);
  int OpenMade(const Content& content, bool for_reading, std::unique_ptr<File>* file);

  FileSystem& disk_;
  std::map<std::string, Content> files_;
  std::set<std::string> directories_;
  std::set<std::string> deleted_;  // files of the disk that are gone for the run
};

#endif  // ERGEXP_DRY_RUN_FILE_SYSTEM_H_
