// A scratch directory for tests of the Win32 side, under the system's temp directory.
#ifndef TESTS_WIN32_WIN32_TEST_SUPPORT_H_
#define TESTS_WIN32_WIN32_TEST_SUPPORT_H_

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace win32_test {

// Owns its directory and deletes it with all its content at the end. It cannot be copied, since
// the first copy destroyed would remove the directory under the other.
class Scratch {
 public:
  Scratch() {
    char base[MAX_PATH + 1];
    GetTempPathA(sizeof base, base);
    // Creating the directory is itself the test for a free name, so two runs cannot get the same
    // one. A taken name moves on to the next number; any other error ends the loop with path_
    // empty.
    for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n) {
      std::string candidate = std::string(base) + "win32-test-" + std::to_string(n);
      if (CreateDirectoryA(candidate.c_str(), nullptr)) {
        path_ = candidate;
        break;
      }
      if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
  }
  ~Scratch() {
    // The overload with an error code keeps a failed removal, for example of a file still open,
    // from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Empty when no directory could be made.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  // Binary mode keeps "\r\n" and single bytes as given. The temporary stream closes at the end of
  // the statement, so the code under test finds the file closed.
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(*this / name, std::ios::binary) << content;
  }
  void MakeDirectory(const std::string& name) const {
    std::filesystem::create_directories(*this / name);
  }
  bool Exists(const std::string& name) const {
    return GetFileAttributesA((*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    // Sets a file that does not open apart from an empty one, which reads as "".
    if (!in) return "<missing>";
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::string path_;
};

// Makes `directory` the current one for the object's life.
class InDirectory {
 public:
  // The current directory belongs to the whole process, so objects of this class must end in the
  // reverse order of their creation.
  explicit InDirectory(const std::string& directory) {
    GetCurrentDirectoryA(sizeof previous_, previous_);
    SetCurrentDirectoryA(directory.c_str());
  }
  ~InDirectory() { SetCurrentDirectoryA(previous_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  char previous_[MAX_PATH + 1] = {};
};

}  // namespace win32_test

#endif  // TESTS_WIN32_WIN32_TEST_SUPPORT_H_
