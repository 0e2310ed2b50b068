#include "platform/instance/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "scratch_dir.h"

namespace {

namespace stdfs = std::filesystem;
using platform::InstanceLock;
using testing_support::ScratchDir;

// Sets (or, with null, unsets) an environment variable for the life of the guard.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvGuard() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

size_t Entries(const stdfs::path& folder) {
  std::error_code ec;
  size_t count = 0;
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    ++count;
  return count;
}

TEST(InstanceLockTest, SecondHolderFindsTheFirstUntilItCloses) {
  ScratchDir dir;
  EnvGuard runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  EXPECT_EQ(InstanceLock::FileFor("{lock}"), dir / "{lock}");
  InstanceLock first("{lock}");
  EXPECT_FALSE(first.AlreadyExists());
  {
    InstanceLock second("{lock}");
    EXPECT_TRUE(second.AlreadyExists());
  }
  InstanceLock other("{other}");
  EXPECT_FALSE(other.AlreadyExists());
  first.Close();
  InstanceLock third("{lock}");
  EXPECT_FALSE(third.AlreadyExists());
}

// The game's fresh image after the launcher takes over the lock through the descriptor the
// launcher's image kept open for it (here a duplicate, which shares the lock as the kept one
// does); a descriptor of any other file takes nothing over.
TEST(InstanceLockTest, NewImageTakesOverTheLockItsEarlierImageKept) {
  ScratchDir dir;
  EnvGuard runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  std::optional<InstanceLock> launcher(std::in_place, "{lock}");
  ASSERT_FALSE(launcher->AlreadyExists());
  const int kept = dup(launcher->handle());
  ASSERT_GE(kept, 0);
  const int other = open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_TRUE(InstanceLock("{lock}", other).AlreadyExists());
  close(other);

  std::optional<InstanceLock> game(std::in_place, "{lock}", kept);
  EXPECT_FALSE(game->AlreadyExists());
  EXPECT_EQ(game->handle(), kept);
  EXPECT_EQ(fcntl(kept, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "the next program would keep the lock";
  launcher.reset();
  EXPECT_TRUE(InstanceLock("{lock}").AlreadyExists()) << "the lock went with the earlier image";
  game.reset();
  EXPECT_FALSE(InstanceLock("{lock}").AlreadyExists());
}

// A child forked without starting a new program (SDL shows its message boxes from one) keeps
// running after the copy that holds the lock ends; the lock must end with that copy.
TEST(InstanceLockTest, AForkedChildDoesNotKeepTheLock) {
  ScratchDir dir;
  EnvGuard runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  std::optional<InstanceLock> holder(std::in_place, "{lock}");
  ASSERT_FALSE(holder->AlreadyExists());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);  // the child is past fork
  close(ready[0]);
  close(ready[1]);
  holder.reset();
  EXPECT_FALSE(InstanceLock("{lock}").AlreadyExists()) << "the child kept the lock";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST(InstanceLockTest, UnusableRuntimeFolderDoesNotStopTheGame) {
  EnvGuard runtime("XDG_RUNTIME_DIR", "/nonexistent/cubrix");
  InstanceLock lock("{lock}");
  EXPECT_FALSE(lock.AlreadyExists());
}

TEST(InstanceLockTest, WithoutRuntimeFolderTheLockLivesInAFolderOfTheUsersOwn) {
  ScratchDir temp;
  EnvGuard runtime("XDG_RUNTIME_DIR", nullptr);
  EnvGuard tmpdir("TMPDIR", temp.path().c_str());
  const stdfs::path folder = temp / ("cubrix-" + std::to_string(geteuid()));
  ASSERT_EQ(InstanceLock::FileFor("{lock}"), folder / "{lock}");

  InstanceLock first("{lock}");
  EXPECT_FALSE(first.AlreadyExists());
  EXPECT_TRUE(InstanceLock("{lock}").AlreadyExists());
  struct stat status {};
  ASSERT_EQ(lstat(folder.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  EXPECT_EQ(status.st_uid, geteuid());
  ASSERT_EQ(lstat((folder / "{lock}").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// Places someone else could have prepared: no lock is taken there, nothing is made through a
// link, and the game still starts.
TEST(InstanceLockTest, FolderOrFileThatIsNotPrivatelyOursIsRefused) {
  struct Case {
    const char* what;
    // Prepares the lock folder |folder|; |elsewhere| is a private folder a link may point to.
    // False when this machine cannot prepare it.
    std::function<bool(const stdfs::path& folder, const stdfs::path& elsewhere)> plant;
  };
  const Case cases[] = {
      {"link at the lock name",
       [](const stdfs::path& folder, const stdfs::path& elsewhere) {
         stdfs::create_directory(folder);
         chmod(folder.c_str(), 0700);
         stdfs::create_symlink(elsewhere / "planted", folder / "{lock}");
         return true;
       }},
      {"link at the folder name",
       [](const stdfs::path& folder, const stdfs::path& elsewhere) {
         stdfs::create_directory_symlink(elsewhere, folder);
         return true;
       }},
      {"folder open to others",
       [](const stdfs::path& folder, const stdfs::path&) {
         stdfs::create_directory(folder);
         return chmod(folder.c_str(), 0755) == 0;
       }},
      {"folder of another user",  // only root can give a folder away
       [](const stdfs::path& folder, const stdfs::path&) {
         stdfs::create_directory(folder);
         chmod(folder.c_str(), 0700);
         return chown(folder.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir temp, elsewhere;
    EnvGuard runtime("XDG_RUNTIME_DIR", nullptr);
    EnvGuard tmpdir("TMPDIR", temp.path().c_str());
    const stdfs::path folder = InstanceLock::Folder();
    if (!c.plant(folder, elsewhere.path())) {
      testing::Test::RecordProperty("not_prepared", c.what);
      continue;
    }
    const size_t before = Entries(folder);

    InstanceLock lock("{lock}");
    EXPECT_FALSE(lock.AlreadyExists());
    EXPECT_EQ(Entries(elsewhere.path()), 0u);
    EXPECT_EQ(Entries(folder), before);
  }

  // A runtime folder open to others is refused as well.
  ScratchDir open_runtime;
  chmod(open_runtime.path().c_str(), 0755);
  EnvGuard runtime("XDG_RUNTIME_DIR", open_runtime.path().c_str());
  InstanceLock lock("{lock}");
  EXPECT_FALSE(lock.AlreadyExists());
  EXPECT_EQ(Entries(open_runtime.path()), 0u);
}

}  // namespace
