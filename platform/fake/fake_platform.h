// An in-memory platform for tests: the fake file system (fake_file_system.h), terminal and
// clock (fake_terminal.h) and environment (fake_environment.h) together.
#ifndef PLATFORM_FAKE_FAKE_PLATFORM_H_
#define PLATFORM_FAKE_FAKE_PLATFORM_H_

#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_file_system.h"
#include "platform/fake/fake_terminal.h"
#include "platform/platform.h"

// All fakes together, ready to hand to a program's Run().
struct FakePlatform {
  FakePlatform() : terminal(clock), env(fs), platform{fs, terminal, clock, env} {}
  FakeFileSystem fs;
  FakeClock clock;
  FakeTerminal terminal;
  FakeEnvironment env;
  Platform platform;
};

#endif  // PLATFORM_FAKE_FAKE_PLATFORM_H_
