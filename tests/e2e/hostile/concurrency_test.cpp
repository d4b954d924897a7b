// Runs side by side: many ergexp at once on one destdir and one start directory, and a patimp
// that finds its GDT file while the writer is still appending to it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "hostile_support.h"

namespace {

namespace fs = std::filesystem;

std::string Number(int n) {
  std::string digits = std::to_string(n);
  return std::string(3 - digits.size(), '0') + digits;
}

// 50 runs at once, GDT and LDT mixed, on one destdir that already holds files of both series:
// 50 distinct new files, each byte for byte what a run on its own writes.
TEST(Concurrency, FiftyErgexpRunsAtOnce) {
  constexpr int kRuns = 50;
  const std::string result = hostile::kResultFile;

  std::string reference[2];
  for (int ldt = 0; ldt < 2; ++ldt) {
    ScratchDir alone;
    alone.Write("x.frb", result);
    alone.Write("c.ini", std::string("destdir=out/\r\n") + (ldt ? "synthesizeldt=1\r\n" : ""));
    fs::create_directories(alone / "out");
    RunResult r = RunProgram(ERGEXP_BINARY, {"c.ini", "x.frb"}, alone.path());
    ASSERT_EQ(r.exit_code, 0) << r.output;
    reference[ldt] = alone.Read(ldt ? "out/VUDIZ000.LDT" : "out/VUDIZUVO.000");
    ASSERT_EQ(hostile::CheckXdtFile(reference[ldt], ldt == 1, nullptr), "");
  }

  ScratchDir dir;
  ScratchDir logs;
  dir.Write("x.frb", result);
  dir.Write("gdt.ini", "destdir=out/\r\n");
  dir.Write("ldt.ini", "destdir=out/\r\nsynthesizeldt=1\r\n");
  dir.Write("out/VUDIZUVO.004", "older GDT file");
  dir.Write("out/VUDIZ002.LDT", "older LDT file");
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    pid_t pid = SpawnToLog(ProgramCommand(ERGEXP_BINARY, {i % 2 ? "ldt.ini" : "gdt.ini", "x.frb"}),
                           dir.path(), logs / ("run" + std::to_string(i)));
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  for (size_t i = 0; i < pids.size(); ++i) {
    int status = 0;
    EXPECT_TRUE(WaitWithDeadline(pids[i], 120, &status)) << "run " << i << " still running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "run " << i << ": " << logs.Read("run" + std::to_string(i));
  }

  std::vector<std::string> want = {"VUDIZ002.LDT", "VUDIZUVO.004"};
  for (int n = 0; n < kRuns / 2; ++n) {
    want.push_back("VUDIZ" + Number(3 + n) + ".LDT");
    want.push_back("VUDIZUVO." + Number(5 + n));
  }
  std::sort(want.begin(), want.end());
  ASSERT_EQ(dir.List("out"), want);
  EXPECT_EQ(dir.Read("out/VUDIZUVO.004"), "older GDT file");
  EXPECT_EQ(dir.Read("out/VUDIZ002.LDT"), "older LDT file");
  for (int n = 0; n < kRuns / 2; ++n) {
    EXPECT_EQ(dir.Read("out/VUDIZUVO." + Number(5 + n)), reference[0]) << n;
    EXPECT_EQ(dir.Read("out/VUDIZ" + Number(3 + n) + ".LDT"), reference[1]) << n;
  }
  for (const std::string& name : dir.List("temp")) {
    EXPECT_EQ(name.substr(name.size() - 4), ".und") << "left in temp: " << name;
  }
}

// The writer appends its record line by line while patimp, with foundwaitingtime 0, opens the
// file as soon as it appears: the run either rejects what it read and leaves the abort content,
// or imports the whole record. It never writes a patient from part of a record.
TEST(Concurrency, PatimpNeverImportsAPartialRecord) {
  std::vector<std::string> lines = {
      hostile::GdtLine("8315", "Kondiskp"), hostile::GdtLine("8316", "ZAVA_VOD"),
      hostile::GdtLine("3000", "4711"),     hostile::GdtLine("3101", "Meier"),
      hostile::GdtLine("3102", "Eva"),      hostile::GdtLine("3103", "01021960")};
  for (int i = 0; i < 20; ++i)
    lines.push_back(hostile::GdtLine("6220", "Befund " + std::to_string(i)));
  std::string body;
  for (const std::string& line : lines) body += line;
  const std::string record = hostile::GdtRecord("6301", body);
  const std::string patient =
      hostile::kPidHead + "group/pid: 4711\r\nname:  Eva Meier\r\ndate of birth: 01.02.1960\r\n";

  int imported = 0, rejected = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ScratchDir dir;
    ScratchDir logs;
    dir.Write("patimp.ini",
              "sourcedir=in/\r\nwaitingtime=0\r\nfoundwaitingtime=0\r\nerrorwaitingtime=0\r\n");
    dir.Write("x.pid", hostile::kPidBefore);
    fs::create_directories(dir / "in");
    pid_t pid = SpawnToLog(ProgramCommand(PATIMP_BINARY, {"x.pid"}), dir.path(), logs / "run");
    ASSERT_GT(pid, 0);

    // Pieces of a few bytes, a little apart, the pace changing from round to round.
    int fd = open((dir / "in/VIREDUZE.000").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    const size_t piece = 7 + static_cast<size_t>(round) * 5;
    for (size_t at = 0; at < record.size(); at += piece) {
      std::string part = record.substr(at, piece);
      ASSERT_EQ(write(fd, part.data(), part.size()), static_cast<ssize_t>(part.size()));
      std::this_thread::sleep_for(std::chrono::microseconds(200 + 300 * (round % 4)));
    }
    close(fd);

    int status = 0;
    ASSERT_TRUE(WaitWithDeadline(pid, 60, &status)) << "still running after 60 s";
    ASSERT_TRUE(WIFEXITED(status)) << logs.Read("run");
    int code = WEXITSTATUS(status);
    std::string pid_file = dir.Read("x.pid");
    if (code == 0) {
      ++imported;
      EXPECT_EQ(pid_file, patient);
      EXPECT_FALSE(dir.Exists("in/VIREDUZE.000"));
    } else {
      ++rejected;
      EXPECT_GE(code, 91) << logs.Read("run");
      EXPECT_LE(code, 99) << logs.Read("run");
      EXPECT_EQ(pid_file, hostile::kPidAbort);
      EXPECT_EQ(dir.Read("in/VIREDUZE.000"), record) << "a rejected file was touched";
    }
  }
  std::cout << "[ concurrency ] patimp against an appending writer: " << imported
            << " whole records imported, " << rejected << " partial reads rejected\n";
}

}  // namespace
