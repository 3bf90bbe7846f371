// The file layer: whole-file reads, writes and folder copies that meet trouble.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Files, AReadErrorIsAnErrorNotAShortFile) {
  // A regular file whose read fails: the loopback device has no link speed, so
  // reading this attribute fails although its size is a page.
  const char* const path = "/sys/class/net/lo/speed";
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) GTEST_SKIP() << path << " is not there";
  char c;
  const ssize_t r = ::read(fd, &c, 1);
  ::close(fd);
  if (r >= 0) GTEST_SKIP() << path << " can be read here";

  std::vector<uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(plat::ReadWholeFile(path, bytes, 1u << 20), plat::ReadStatus::kError);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));  // untouched
}

TEST(Files, ACopyRefusesFolderLinksThatLoopBack) {
  // Two links back to the folder itself: every level holds the whole tree twice,
  // so a copy that only counted its depth would never end.
  cTempDir dir(false);
  dir.Write("default/System.dat", std::string("system"));
  ASSERT_EQ(::symlink(".", "default/a"), 0);
  ASSERT_EQ(::symlink("..", "default/b"), 0);
  EXPECT_FALSE(plat::CopyTree("default", "copy"));
  // Links that do not loop are copied as the folders they name.
  dir.Write("other/x.dat", std::string("x"));
  ASSERT_EQ(::unlink("default/a"), 0);
  ASSERT_EQ(::unlink("default/b"), 0);
  ASSERT_EQ(::symlink("../other", "default/link"), 0);
  EXPECT_TRUE(plat::CopyTree("default", "copy2"));
  EXPECT_EQ(dir.Read("copy2/link/x.dat"), dir.Read("other/x.dat"));
  EXPECT_EQ(dir.Read("copy2/System.dat"), dir.Read("default/System.dat"));
}

// Something in a file's place that is no file: refused at once, never waited on
// (a FIFO without a writer would block an open for ever).
TEST(Files, OnlyRegularFilesAreOpenedAndNothingWaits) {
  cTempDir dir(false);
  ASSERT_EQ(::mkfifo("fifo.dat", 0644), 0);
  ASSERT_EQ(::mkdir("folder.dat", 0755), 0);
  dir.Write("file.dat", std::string("abc"));
  for (const char* name : {"fifo.dat", "folder.dat"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(plat::ReadWholeFile(name, bytes, 100), plat::ReadStatus::kNotAFile);
    for (const char* mode : {"rb", "rb+", "wb", "ab"}) {
      FILE* f = plat::OpenFile(name, mode);
      EXPECT_EQ(f, nullptr) << mode;
      if (f) std::fclose(f);
    }
  }
  // The refusal is the reason of that failure, and of no later one with the same
  // error: a folder moved into itself fails with EINVAL too.
  ASSERT_EQ(plat::OpenFile("folder.dat", "rb"), nullptr);
  EXPECT_EQ(plat::LastErrorText(), "not a regular file: a folder");
  EXPECT_FALSE(plat::RenamePath("folder.dat", "folder.dat/inside"));
  const int error = errno;
  const std::string why = plat::LastErrorText();
  EXPECT_EQ(error, EINVAL);
  EXPECT_EQ(why, std::strerror(EINVAL));
  std::vector<uint8_t> bytes;
  EXPECT_EQ(plat::ReadWholeFile("missing.dat", bytes, 100), plat::ReadStatus::kMissing);
  EXPECT_EQ(plat::ReadWholeFile("file.dat", bytes, 100), plat::ReadStatus::kOk);
  // "wb" still truncates and "ab" appends on a regular file.
  FILE* f = plat::OpenFile("file.dat", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("d", f);
  std::fclose(f);
  EXPECT_EQ(dir.Read("file.dat").size(), 4u);
  f = plat::OpenFile("file.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(dir.Read("file.dat").size(), 0u);
}

// A name is bytes: one that is no Shift-JIS text is found (and made) as given.
TEST(Files, NamesThatAreNoTextAreOpenedByTheirBytes) {
  cTempDir dir(false);
  const std::string name = "x\xff\xfe.dat";
  FILE* f = plat::OpenFile(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  struct stat st;
  EXPECT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_TRUE(plat::FileExists(name));
  const std::string sjis = "\x83\x65\x83\x58\x83\x67.dat";  // a Shift-JIS name on disk
  dir.Write(sjis, std::string("s"));
  std::vector<uint8_t> bytes;
  EXPECT_EQ(plat::ReadWholeFile(sjis, bytes, 100), plat::ReadStatus::kOk);
}

mode_t ModeOf(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool Write(const std::string& gamePath, const std::string& text) {
  return plat::WriteFileAtomic(gamePath, text.data(), text.size());
}

// The user's marks on a file hold whoever runs the game (root may write anything,
// yet a file made read-only is not replaced), and a file that is replaced keeps
// its mode.
TEST(Files, AWriteKeepsTheModeAndLeavesWhatIsReadOnlyOrNoFile) {
  cTempDir dir(false);
  dir.Write("kept.dat", std::string("old"));
  ASSERT_EQ(::chmod("kept.dat", 0600), 0);
  ASSERT_TRUE(Write("kept.dat", "new"));
  EXPECT_EQ(ModeOf("kept.dat"), 0600u);
  EXPECT_EQ(dir.Read("kept.dat"), (std::vector<unsigned char>{'n', 'e', 'w'}));

  struct Case {
    const char* name;
    const char* path;
    int error;
  } cases[] = {
      {"a read-only file", "ro.dat", EACCES},
      {"a file in a read-only folder", "rodir/x.dat", EACCES},
      {"a folder in the file's place", "folder.dat", EISDIR},
      {"a FIFO in the file's place", "fifo.dat", EINVAL},
      {"a file where the folder should be", "plain/x.dat", ENOTDIR},
  };
  dir.Write("ro.dat", std::string("old"));
  ASSERT_EQ(::chmod("ro.dat", 0444), 0);
  dir.Write("rodir/x.dat", std::string("old"));
  ASSERT_EQ(::chmod("rodir", 0555), 0);
  ASSERT_EQ(::mkdir("folder.dat", 0755), 0);
  ASSERT_EQ(::mkfifo("fifo.dat", 0644), 0);
  dir.Write("plain", std::string("old"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const mode_t mode = ModeOf(c.path);
    errno = 0;
    EXPECT_FALSE(Write(c.path, "new"));
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(ModeOf(c.path), mode);
    if (c.error == EACCES) {
      EXPECT_EQ(dir.Read(c.path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    }
  }
  ASSERT_EQ(::chmod("rodir", 0755), 0);
  // Nothing is left behind by the refused writes.
  for (const std::string& name : plat::ListDirectory(".")) EXPECT_EQ(name.find(".korvane-tmp-"), std::string::npos);
  for (const std::string& name : plat::ListDirectory("rodir")) EXPECT_EQ(name.find(".korvane-tmp-"), std::string::npos);
}

// A process that runs until the pipe it reads is closed.
class cLiveProcess {
 public:
  cLiveProcess() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::close(fds[1]);
      char c;
      while (::read(fds[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(fds[0]);
    m_pipe = fds[1];
  }
  ~cLiveProcess() { End(); }
  pid_t Pid() const { return m_pid; }
  void End() {
    if (m_pipe >= 0) ::close(m_pipe);
    m_pipe = -1;
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
  }

 private:
  pid_t m_pid = -1;
  int m_pipe = -1;
};

// The temporary file of a write whose process was killed is removed at the next
// start; one of a copy that still runs (in another project, or this one) stays.
TEST(Files, StaleTemporaryFilesAreRemovedAndLiveOnesKept) {
  cTempDir dir(false);
  cLiveProcess live, ended;
  ASSERT_GT(live.Pid(), 0);
  ASSERT_GT(ended.Pid(), 0);
  ended.End();  // its id now names no process
  const std::string liveName = ".korvane-tmp-" + std::to_string(live.Pid()) + "-0";
  const std::string endedName = ".korvane-tmp-" + std::to_string(ended.Pid()) + "-3";
  // This process's own numbers not handed out yet were left by an earlier process
  // of the same id; one handed out may be a write in progress.
  const std::string ownUnused = ".korvane-tmp-" + std::to_string(::getpid()) + "-999999999";
  ASSERT_TRUE(plat::MakeDirectory("user_data") && Write("user_data/x.dat", "x"));
  const std::string ownUsed = ".korvane-tmp-" + std::to_string(::getpid()) + "-0";
  for (const std::string& name : {liveName, endedName, ownUnused, ownUsed, std::string(".korvane-tmp-x-1"),
                                  std::string(".korvane-tmp-") + std::to_string(ended.Pid()) + "-3x"})
    dir.Write("user_data/story/" + name, std::string("part"));
  dir.Write("user_data/" + endedName, std::string("part"));
  ASSERT_EQ(::mkdir(("user_data/.korvane-tmp-" + std::to_string(ended.Pid()) + "-4").c_str(), 0755), 0);

  std::vector<std::string> removed = plat::RemoveStaleTempFiles("user_data", 4);
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected = {"user_data\\" + endedName, "user_data\\story\\" + endedName,
                                       "user_data\\story\\" + ownUnused};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  EXPECT_TRUE(dir.Exists("user_data/story/" + liveName));
  EXPECT_TRUE(dir.Exists("user_data/story/" + ownUsed));
  EXPECT_TRUE(dir.Exists("user_data/story/.korvane-tmp-x-1"));
  EXPECT_TRUE(dir.Exists("user_data/.korvane-tmp-" + std::to_string(ended.Pid()) + "-4"));  // a folder is no file of ours
  EXPECT_TRUE(dir.Exists("user_data/x.dat"));
  // Below the depth asked for, nothing is looked at.
  dir.Write("user_data/story/" + endedName, std::string("part"));
  EXPECT_TRUE(plat::RemoveStaleTempFiles("user_data", 0).empty());
}

}  // namespace
