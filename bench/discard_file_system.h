// A fake file system whose created files swallow every byte, so that a writer benchmark can
// run for millions of iterations without its output growing in memory.
#ifndef BENCH_DISCARD_FILE_SYSTEM_H_
#define BENCH_DISCARD_FILE_SYSTEM_H_

#include <memory>
#include <string_view>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"

namespace bench {

class DiscardFile : public File {
 public:
  int Read(char*, size_t, size_t* got) override {
    *got = 0;
    return io::kOk;
  }
  int Write(const char*, size_t n) override {
    written += n;
    return io::kOk;
  }
  int Sync() override { return io::kOk; }
  int Close() override { return io::kOk; }
  int Identify(FileIdentity* identity) override {
    identity->size = static_cast<int64_t>(written);
    return io::kOk;
  }
  size_t written = 0;
};

class DiscardFileSystem : public FakeFileSystem {
 public:
  int Create(std::string_view, std::unique_ptr<File>* file) override {
    *file = std::make_unique<DiscardFile>();
    return io::kOk;
  }
};

}  // namespace bench

#endif  // BENCH_DISCARD_FILE_SYSTEM_H_
