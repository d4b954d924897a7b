/*
 * Starts a program with a disk fault planted by running it through the FAULT_EXEC_BINARY wrapper,
 * and makes a disk that really runs full out of a small tmpfs. Either may be impossible on a given
 * machine, so the probe and the tmpfs constructor each keep the reason as text.
 */
#include "disk_faults.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

std::string WhyNoPlantedFaults() {
  if (WindowsPrograms()) return "faults are planted in native programs only";
  if (std::string(FAULT_EXEC_BINARY).empty()) return "no fault_exec in this build";
  // A harmless program with a fault that is always there, to learn whether planting works.
  RunResult probe = RunProgram(FAULT_EXEC_BINARY, {"fsync-fails", "/bin/true"}, "/");
  if (probe.exit_code != 0) return "cannot plant faults here: " + probe.output;
  return "";
}

RunResult RunWithFault(const std::string& fault, const std::string& binary,
                       const std::vector<std::string>& args, const std::string& directory,
                       const std::string& input) {
  // Without a fault the wrapper is bypassed; otherwise it gets the fault, the program, then the
  // program's own arguments, in that order.
  if (fault.empty()) return RunProgram(binary, args, directory, input);
  std::vector<std::string> words = {fault, binary};
  words.insert(words.end(), args.begin(), args.end());
  return RunProgram(FAULT_EXEC_BINARY, words, directory, input);
}

// The whole process stays in the new mount namespace even after the destructor, so programs it
// starts later see the tmpfs too.
SmallTmpfs::SmallTmpfs(const std::string& directory, size_t bytes) : directory_(directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    why_ = "cannot make " + directory;
    return;
  }
  // A mount namespace of this process's own, with nothing shared back to the system's.
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why_ = std::string("no mount namespace of our own (needs CAP_SYS_ADMIN): ") + strerror(errno);
    return;
  }
  std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("cannot mount a tmpfs: ") + strerror(errno);
    return;
  }
  // Set only after the mount succeeded, so the destructor never unmounts what this object did not
  // mount.
  mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
  if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
}

void SmallTmpfs::Fill(const std::string& name) {
  int fd = open((directory_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  static const char kBlock[4096] = {};
  // A short write counts as progress; the loop ends at 0 or -1, as when space runs out.
  while (write(fd, kBlock, sizeof kBlock) > 0) {
  }
  // The last page may still take single bytes.
  while (write(fd, kBlock, 1) > 0) {
  }
  close(fd);
}
