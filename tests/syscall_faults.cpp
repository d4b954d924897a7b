/*
 * Turns a chosen disk fault into a small BPF program and installs it as a seccomp filter, so that
 * matching system calls return an error without running. A name can first be looked up to get the
 * fault; planting it then appends a rule for each system call that could do the same job, and
 * installing closes the program. The file-size limit stands apart: it is a resource limit and
 * needs no filter.
 */
#include "tests/syscall_faults.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#define HAVE_SYSCALL_FILTER 1
#endif

namespace {

#ifdef HAVE_SYSCALL_FILTER

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#else
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#endif

// A filter program built rule by rule; every rule loads what it looks at itself.
class Filter {
 public:
  Filter() {
    // Calls of another architecture's numbering pass untouched.
    Load(offsetof(seccomp_data, arch));
    // A match skips one instruction, the return that allows the call. This test comes first
    // because the call numbers in the later rules hold only for kArch.
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  }
  // System call `number` fails with `error`.
  void Fail(long number, int error) {
    Load(offsetof(seccomp_data, nr));
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1));
    // The low 16 bits of the return value carry the error to the caller.
    code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error)));
  }
  // System call `number` fails with `error` when its argument `argument` (the low 32 bits)
  // masked with `mask` equals `value`.
  void FailWhen(long number, int argument, uint32_t mask, uint32_t value, int error) {
    Load(offsetof(seccomp_data, nr));
    // The 4 counts the rest of this rule (load, and, compare, return), so any other call lands on
    // the next rule. Change the count if the rule grows.
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 4));
    Load(offsetof(seccomp_data, args) + static_cast<size_t>(argument) * sizeof(uint64_t));
    code_.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, mask));
    code_.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1));
    code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error)));
  }
  bool Install(std::string* why) {
    // Calls that no rule matched fall through to here; a filter must end in a return.
    code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(code_.size()), code_.data()};
    // Without privileges the kernel takes a filter only after no-new-privileges is set, so the
    // order matters.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      *why = std::string("no seccomp filter here: ") + strerror(errno);
      return false;
    }
    return true;
  }

 private:
  void Load(size_t offset) {
    // The low word of an argument: both architectures are little-endian.
    code_.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<uint32_t>(offset)));
  }
  std::vector<sock_filter> code_;
};

#endif  // HAVE_SYSCALL_FILTER

}  // namespace

bool SyscallFaultNamed(std::string_view name, SyscallFault* fault) {
  struct Named {
    std::string_view name;
    SyscallFault fault;
  };
  static constexpr Named kNames[] = {
      {"fsync-fails", SyscallFault::kFsyncFails},
      {"directory-open-fails", SyscallFault::kDirectoryOpenFails},
      {"renameat2-einval", SyscallFault::kRenameat2Einval},
      {"renameat2-enosys", SyscallFault::kRenameat2Enosys},
      {"rename-eio", SyscallFault::kRenameEio},
      {"fstat-fails", SyscallFault::kFstatFails},
      {"write-access-refused", SyscallFault::kWriteAccessRefused},
  };
  for (const Named& named : kNames) {
    if (named.name == name) {
      *fault = named.fault;
      return true;
    }
  }
  // `*fault` keeps its old value here.
  return false;
}

bool PlantSyscallFault(SyscallFault fault, std::string* why) {
#ifdef HAVE_SYSCALL_FILTER
  Filter filter;
  switch (fault) {
    case SyscallFault::kFsyncFails:
      filter.Fail(SYS_fsync, EIO);
      filter.Fail(SYS_fdatasync, EIO);
      break;
    case SyscallFault::kDirectoryOpenFails: {
      // O_NONBLOCK is in the mask so that its absence is tested too: with both flags set, the
      // masked value is not O_DIRECTORY and the open passes.
      constexpr uint32_t kMask = O_DIRECTORY | O_NONBLOCK;
      filter.FailWhen(SYS_openat, 2, kMask, O_DIRECTORY, EIO);
#ifdef SYS_open
      filter.FailWhen(SYS_open, 1, kMask, O_DIRECTORY, EIO);
#endif
      break;
    }
    case SyscallFault::kRenameat2Einval:
      filter.Fail(SYS_renameat2, EINVAL);
      break;
    case SyscallFault::kRenameat2Enosys:
      filter.Fail(SYS_renameat2, ENOSYS);
      break;
    case SyscallFault::kRenameEio:
#ifdef SYS_rename
      filter.Fail(SYS_rename, EIO);
#endif
#ifdef SYS_link
      // A hard link can stand in for a rename, so it has to fail as well.
      filter.Fail(SYS_link, EIO);
#endif
      filter.Fail(SYS_renameat, EIO);
      filter.Fail(SYS_renameat2, EIO);
      filter.Fail(SYS_linkat, EIO);
      break;
    case SyscallFault::kFstatFails:
#ifdef SYS_fstat
      filter.Fail(SYS_fstat, EIO);
#endif
      // The flags are argument 3 here but argument 2 of statx. A status by path, without
      // AT_EMPTY_PATH, still works.
      filter.FailWhen(SYS_newfstatat, 3, AT_EMPTY_PATH, AT_EMPTY_PATH, EIO);
      filter.FailWhen(SYS_statx, 2, AT_EMPTY_PATH, AT_EMPTY_PATH, EIO);
      break;
    case SyscallFault::kWriteAccessRefused:
      // Only the W_OK bit counts: R_OK | W_OK is 6, and 6 & 2 = 2 is refused; R_OK alone is 4, and
      // 4 & 2 = 0 passes.
      filter.FailWhen(SYS_faccessat, 2, W_OK, W_OK, EACCES);
#ifdef SYS_faccessat2
      filter.FailWhen(SYS_faccessat2, 2, W_OK, W_OK, EACCES);
#endif
#ifdef SYS_access
      filter.FailWhen(SYS_access, 1, W_OK, W_OK, EACCES);
#endif
      break;
  }
  return filter.Install(why);
#else
  (void)fault;
  *why = "no system-call filter on this system";
  return false;
#endif
}

bool LimitFileSize(uint64_t bytes, std::string* why) {
  signal(SIGXFSZ, SIG_IGN);
  // The hard limit is lowered too, so an unprivileged process cannot raise it again. A write that
  // crosses the limit is cut short first: with 100 bytes allowed and 60 written, another 60
  // returns 40, and the next write fails.
  rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    *why = std::string("setrlimit(RLIMIT_FSIZE): ") + strerror(errno);
    return false;
  }
  return true;
}
