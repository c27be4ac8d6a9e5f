// The single-instance guard: one holder per name, free again when released
// or when its holder is gone.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesqua::platform {
namespace {

TEST(InstanceLock, OneHolderPerName) {
  // The process id keeps test runs going on at the same time from holding each other's names.
  const std::string name = "/tmp/instance-lock-test/" + std::to_string(getpid());
  InstanceLock first;
  InstanceLock second;
  ASSERT_EQ(first.Acquire(name), InstanceLockResult::kAcquired);
  EXPECT_EQ(second.Acquire(name), InstanceLockResult::kHeldElsewhere);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(second.Acquire(name + "x"), InstanceLockResult::kAcquired);
  first.Release();
  // The temporary lock lets go at the end of the statement, so nothing stays held.
  EXPECT_EQ(InstanceLock().Acquire(name), InstanceLockResult::kAcquired);
}

TEST(InstanceLock, AKilledHolderLeavesTheGuardFree) {
  const std::string name = "/tmp/instance-lock-kill/" + std::to_string(getpid());
  // The child reports through this pipe once it has tried the lock. The parent's read blocks until
  // then, so its own attempt can't come too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock;
    char ok = lock.Acquire(name) == InstanceLockResult::kAcquired ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    // The child never leaves this loop, so no destructor releases the lock; only its death can.
    for (;;) pause();
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  EXPECT_EQ(InstanceLock().Acquire(name), InstanceLockResult::kHeldElsewhere);
  kill(child, SIGKILL);
  // Waiting makes sure that the child is really gone before the name is tried again.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(InstanceLock().Acquire(name), InstanceLockResult::kAcquired);
  close(ready[0]);
  close(ready[1]);
}

TEST(InstanceLock, AddressesFitAndDiffer) {
  const std::string long_name(4000, 'a');
  // The address has the same short length however long the name is, yet names differing only in
  // their folder must stay apart.
  EXPECT_EQ(InstanceLockAddress(long_name).size(), 23u);
  EXPECT_NE(InstanceLockAddress("/a/vesqua"), InstanceLockAddress("/b/vesqua"));
  EXPECT_EQ(InstanceLockAddress("/a/vesqua"), InstanceLockAddress("/a/vesqua"));
}

}  // namespace
}  // namespace vesqua::platform
