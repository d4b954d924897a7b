// Real failures of the disk, planted in a process of the test's own (a child it forks, or the
// program that tests/e2e/fault_exec starts): the system calls themselves fail, so the POSIX
// file layer and the programs above it meet the errors a full or broken disk gives. On Linux
// by a seccomp filter, which needs no privileges; elsewhere not at all (tests skip then).
#ifndef TESTS_SYSCALL_FAULTS_H_
#define TESTS_SYSCALL_FAULTS_H_

#include <cstdint>
#include <string>
#include <string_view>

enum class SyscallFault {
  kFsyncFails,          // fsync and fdatasync fail with EIO: the data cannot be written
  kDirectoryOpenFails,  // an open of a directory for its flush (O_DIRECTORY without
                        // O_NONBLOCK; opendir's own open has it) fails with EIO
  kRenameat2Einval,     // renameat2 fails with EINVAL: a file system without RENAME_NOREPLACE
  kRenameat2Enosys,     // renameat2 fails with ENOSYS: a kernel without it
  kRenameEio,           // every rename (rename, renameat, renameat2) and link fails with EIO
  kFstatFails,          // the status of an open file (fstat, or fstatat and statx of an
                        // empty path) cannot be read: EIO
  kWriteAccessRefused,  // an access check for writing (access, faccessat, faccessat2 with
                        // W_OK) fails with EACCES: what an ordinary user meets where root may
                        // write; the writes themselves pass
};

// The fault of `name` ("fsync-fails", "directory-open-fails", "renameat2-einval",
// "renameat2-enosys", "rename-eio", "fstat-fails", "write-access-refused"); false for any
// other name.
bool SyscallFaultNamed(std::string_view name, SyscallFault* fault);

// Makes `fault` hold for this process and every program it starts from now on; there is no
// way back. false, with the reason in `why`, when this system cannot.
bool PlantSyscallFault(SyscallFault fault, std::string* why);

// Makes every write past `bytes` into any file fail with EFBIG, as a full disk refuses it
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write returns its error), for this process
// and every program it starts. false, with the reason in `why`, when it cannot.
bool LimitFileSize(uint64_t bytes, std::string* why);

#endif  // TESTS_SYSCALL_FAULTS_H_
