#include "platform/instance/instance_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "scratch_dir.h"

namespace {

TEST(InstanceLockTest, SecondHolderFindsTheFirstUntilItCloses) {
  testing_support::ScratchDir dir;
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(platform::InstanceLock::FileFor("{lock}"), dir / "{lock}");
  platform::InstanceLock first("{lock}");
  EXPECT_FALSE(first.AlreadyExists());
  {
    platform::InstanceLock second("{lock}");
    EXPECT_TRUE(second.AlreadyExists());
  }
  platform::InstanceLock other("{other}");
  EXPECT_FALSE(other.AlreadyExists());
  first.Close();
  platform::InstanceLock third("{lock}");
  EXPECT_FALSE(third.AlreadyExists());
}

TEST(InstanceLockTest, UnusableRuntimeFolderDoesNotStopTheGame) {
  setenv("XDG_RUNTIME_DIR", "/nonexistent/cubrix", 1);
  platform::InstanceLock lock("{lock}");
  EXPECT_FALSE(lock.AlreadyExists());
}

}  // namespace
