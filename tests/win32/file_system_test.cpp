// The Win32 file system in a scratch directory: the contract that every file system keeps
// (tests/platform/file_system_contract.h), and the system's own rules (letter case does not
// count, "X.*" also finds "X", "/" separates as "\\" does).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "../platform/file_system_contract.h"
#include "platform/internal/interrupt_cleanup.h"
#include "platform/win32/win32_platform.h"
#include "win32_test_support.h"

namespace {

using win32_test::InDirectory;
using win32_test::Scratch;

class Win32Backend : public DiskFiles {
 public:
  static constexpr bool kNamesIgnoreCase = true;
  static constexpr const char* kName = "Win32";
  FileSystem& fs() { return *fs_; }
  const std::string& base() const { return scratch_.path(); }
  // The system's own separator.
  std::string Path(const std::string& name) const {
    std::string path = scratch_ / name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // Files and directories alike (a directory opens only with FILE_FLAG_BACKUP_SEMANTICS,
  // which std::filesystem does not give).
  void SetModifiedSecondsAgo(const std::string& path, int64_t seconds) {
    HANDLE handle = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    ticks -= static_cast<uint64_t>(seconds) * 10000000ULL;
    FILETIME then{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &then)) << path;
    CloseHandle(handle);
  }
  SiblingOwner Self() const {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD n = sizeof name;
    GetComputerNameA(name, &n);
    return SiblingOwnerOfRun(name, GetCurrentProcessId());
  }
  // A child of this test, held suspended for the backend's life.
  uint32_t LiveProcess() {
    if (live_.hProcess == nullptr) live_ = StartChild();
    return live_.dwProcessId;
  }
  // A child that has ended and whose every handle is closed: its number names no process.
  uint32_t GoneProcess() {
    if (gone_ == 0) {
      PROCESS_INFORMATION child = StartChild();
      TerminateProcess(child.hProcess, 0);
      WaitForSingleObject(child.hProcess, INFINITE);
      CloseHandle(child.hThread);
      CloseHandle(child.hProcess);
      gone_ = child.dwProcessId;
    }
    return gone_;
  }
  ~Win32Backend() {
    if (live_.hProcess != nullptr) {
      TerminateProcess(live_.hProcess, 0);
      WaitForSingleObject(live_.hProcess, INFINITE);
      CloseHandle(live_.hThread);
      CloseHandle(live_.hProcess);
    }
  }

 private:
  static PROCESS_INFORMATION StartChild() {
    char program[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string command = std::string("\"") + program + "\" --gtest_list_tests";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    CreateProcessA(program, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                   nullptr, &startup, &child);
    return child;
  }

  Scratch scratch_;
  std::unique_ptr<FileSystem> fs_ = NewWin32FileSystem();
  PROCESS_INFORMATION live_{};
  uint32_t gone_ = 0;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Contract, FileSystemContractTest, Win32Backend, BackendName);

class Win32FileSystemTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.path().empty()); }
  std::string Path(const std::string& name) { return scratch_ / name; }

  Scratch scratch_;
  std::unique_ptr<FileSystem> fs_ = NewWin32FileSystem();
};

// What the contract leaves to each side: here letter case does not count, "/" separates as
// "\\" does, and the hidden attribute shows.
TEST_F(Win32FileSystemTest, NamesAsTheSystemMatchesThem) {
  std::unique_ptr<File> file;
  scratch_.Write("in.frb", "x");
  ASSERT_EQ(fs_->OpenForReading(scratch_.path() + "/IN.FRB", &file), 0);
  EXPECT_EQ(ReadAll(*file), "x");
  EXPECT_EQ(file->Close(), 0);
  scratch_.Write("taken.pid", "keep");
  EXPECT_EQ(fs_->CreateNew(Path("TAKEN.PID"), &file), 5);
  EXPECT_EQ(scratch_.Read("taken.pid"), "keep");
  EXPECT_EQ(fs_->MakeDirectory(Path("temp")), 0);
  EXPECT_EQ(fs_->MakeDirectory(Path("TEMP")), 5);

  scratch_.MakeDirectory("in");
  scratch_.Write("in\\VIREDUZE.007", "12345");
  scratch_.MakeDirectory("in\\subdir");
  scratch_.Write("in\\hidden.txt", "");
  ASSERT_TRUE(SetFileAttributesA(Path("in\\hidden.txt").c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  scratch_.MakeDirectory("empty");
  ExpectFindFirst(
      *fs_, [this](const std::string& name) { return Path(name); },
      {
          {"in/VIREDUZE.007", 0, "VIREDUZE.007", 0x20},
          {"in\\subdir.*", 0, "subdir", 0x10},  // the system's rule: ".*" matches no extension too
          {"in\\hidden.txt", 0, "hidden.txt", 0x22},
          {"in\\hid*", 0, "hidden.txt", 0x22},
          {"empty\\.", 2, "", 0},
          {"empty\\..", 2, "", 0},
          {"nodir\\.", 3, "", 0},
      });
}

TEST_F(Win32FileSystemTest, AFileBeingWrittenDoesNotOpenForReading) {
  std::unique_ptr<File> writer, reader;
  ASSERT_EQ(fs_->Create(Path("VIREDUZE.000"), &writer), 0);
  EXPECT_EQ(writer->Write("8000", 4), 0);
  EXPECT_EQ(fs_->OpenForReading(Path("VIREDUZE.000"), &reader), 5);
  EXPECT_EQ(writer->Close(), 0);
  ASSERT_EQ(fs_->OpenForReading(Path("VIREDUZE.000"), &reader), 0);
  EXPECT_EQ(ReadAll(*reader), "8000");
  // Open for reading, the file can still be deleted only after it is closed.
  EXPECT_EQ(fs_->Delete(Path("VIREDUZE.000")), 5);
  EXPECT_EQ(reader->Close(), 0);
  EXPECT_EQ(fs_->Delete(Path("VIREDUZE.000")), 0);
}

TEST_F(Win32FileSystemTest, CreateNewDoesNotFollowLinks) {
  scratch_.Write("target", "keep");
  // Making links takes a privilege on Windows; wine answers success and makes none.
  CreateSymbolicLinkA(Path("link").c_str(), Path("target").c_str(), 0);
  CreateSymbolicLinkA(Path("dangling").c_str(), Path("nowhere").c_str(), 0);
  if (!scratch_.Exists("link") ||
      GetFileAttributesA(Path("dangling").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no symbolic links can be made here";
  }
  std::unique_ptr<File> file;
  EXPECT_EQ(fs_->CreateNew(Path("link"), &file), 5);
  EXPECT_EQ(scratch_.Read("target"), "keep");
  EXPECT_EQ(fs_->CreateNew(Path("dangling"), &file), 5);
  EXPECT_FALSE(scratch_.Exists("nowhere"));
  // A dangling link is still an entry for the search.
  DirEntry entry;
  EXPECT_EQ(fs_->FindFirst(Path("dangling"), &entry), 0);
  EXPECT_EQ(fs_->FindFirst(Path("dang*"), &entry), 0);
  EXPECT_EQ(entry.name, "dangling");
}

TEST_F(Win32FileSystemTest, FindFirstWithoutDirectoryLooksInTheCurrentOne) {
  scratch_.Write("00000000.und", "");
  InDirectory here(scratch_.path());
  DirEntry entry;
  EXPECT_EQ(fs_->FindFirst("00000000.und", &entry), 0);
  EXPECT_EQ(entry.name, "00000000.und");
  EXPECT_EQ(fs_->FindFirst("00000001.und", &entry), 2);
  EXPECT_EQ(fs_->FindFirst("*.und", &entry), 0);
}

TEST_F(Win32FileSystemTest, CurrentDirectoryAndFullPath) {
  scratch_.MakeDirectory("Praxis");
  InDirectory here(scratch_ / "Praxis");
  ShortString cwd = fs_->CurrentDirectory();
  // "X:\...\Praxis": drive, colon, backslash; no backslash at the end below the root.
  ASSERT_GE(cwd.size(), 3u);
  EXPECT_EQ(cwd[1], ':');
  EXPECT_EQ(cwd[2], '\\');
  EXPECT_TRUE(cwd.EndsWith("\\Praxis")) << cwd.view();

  std::string upper;
  for (char c : cwd.view()) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  EXPECT_EQ(fs_->FullPath("my.msg"), upper + "\\MY.MSG");
  EXPECT_EQ(fs_->FullPath("a\\..\\b\\.\\c.Msg"), upper + "\\B\\C.MSG");
  EXPECT_EQ(fs_->FullPath("a/../B/x.msg"), upper + "\\B\\X.MSG");
  EXPECT_EQ(fs_->FullPath("..\\x.msg"), upper.substr(0, upper.size() - 7) + "\\X.MSG");
  EXPECT_EQ(fs_->FullPath("\\x\\..\\y.msg"), upper.substr(0, 2) + "\\Y.MSG");
  EXPECT_EQ(fs_->FullPath("c:\\Tools\\Ergexp.MSG"), "C:\\TOOLS\\ERGEXP.MSG");
}

// Practices name shares as "\\server\share\..." and mapped drives by letter: the expansion keeps
// the share as the root and never takes "\\server" for a name in the current directory.
TEST_F(Win32FileSystemTest, FullPathKeepsUncNamesAndDrives) {
  struct Row {
    const char* path;
    const char* full;
  } rows[] = {
      {"\\\\server\\share\\GDT\\ergexp.MSG", "\\\\SERVER\\SHARE\\GDT\\ERGEXP.MSG"},
      {"\\\\server\\share\\GDT\\..\\x.msg", "\\\\SERVER\\SHARE\\X.MSG"},
      {"\\\\server\\share\\a\\.\\b\\x.msg", "\\\\SERVER\\SHARE\\A\\B\\X.MSG"},
      {"//server/share/GDT/x.msg", "\\\\SERVER\\SHARE\\GDT\\X.MSG"},
      {"x:\\Praxis\\GDT\\x.msg", "X:\\PRAXIS\\GDT\\X.MSG"},
      {"X:\\Praxis\\..\\x.msg", "X:\\X.MSG"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(fs_->FullPath(row.path), row.full);
  }
}

TEST_F(Win32FileSystemTest, OnlyDiskFilesOpenForReading) {
  const char* pipe_name = "\\\\.\\pipe\\ergexp-test-pipe";
  HANDLE pipe =
      CreateNamedPipeA(pipe_name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  struct Row {
    std::string path;
    int result;
  } rows[] = {
      {"NUL", 5},
      {Path("NUL"), 5},  // a device name in any directory
      {pipe_name, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    std::unique_ptr<File> file;
    EXPECT_EQ(fs_->OpenForReading(row.path, &file), row.result);
    EXPECT_EQ(file, nullptr);
  }
  CloseHandle(pipe);
}

TEST_F(Win32FileSystemTest, OwnFilesAreRemovedOnInterruptWhileOpen) {
  ForgetAllOwnFiles();  // files of earlier tests in this process
  std::unique_ptr<File> pending, moved, temp;
  ASSERT_EQ(fs_->CreateNew(Path("~00000000.tmp"), &pending), 0);
  ASSERT_EQ(pending->Write("6310", 4), 0);
  ASSERT_EQ(fs_->CreateNew(Path("~00000001.tmp"), &moved), 0);
  ASSERT_EQ(moved->Close(), 0);
  ASSERT_EQ(fs_->RenameNoReplace(Path("~00000001.tmp"), Path("VUDIZUVO.000")), 0);
  ASSERT_EQ(fs_->CreateNew(Path("00000000.tmp"), &temp), 0);
  ASSERT_EQ(temp->Close(), 0);
  ASSERT_EQ(fs_->Delete(Path("00000000.tmp")), 0);
  scratch_.Write("00000000.tmp", "someone else's");
  // The temporary file as it is read back for the copy.
  std::unique_ptr<File> read_back;
  ASSERT_EQ(fs_->CreateNew(Path("00000001.tmp"), &temp), 0);
  ASSERT_EQ(temp->Close(), 0);
  ASSERT_EQ(fs_->OpenForReading(Path("00000001.tmp"), &read_back), 0);

  // As the console control handler does, with the pending file still open for writing.
  RemoveOwnFiles();
  EXPECT_EQ(pending->Close(), 0);
  EXPECT_EQ(read_back->Close(), 0);
  EXPECT_FALSE(scratch_.Exists("~00000000.tmp"));
  EXPECT_FALSE(scratch_.Exists("00000001.tmp"));
  EXPECT_EQ(scratch_.Read("VUDIZUVO.000"), "");
  EXPECT_EQ(scratch_.Read("00000000.tmp"), "someone else's");
  ForgetAllOwnFiles();
}

}  // namespace
