// Ref<T>: adopting, sharing, copies, moves, upcasts and handing back, each
// object destroyed exactly once (the sanitizer build also checks that no
// reference leaks and none is dropped twice).
#include "base/ref.h"

#include <gtest/gtest.h>

#include <utility>

#include "base/ref_object.h"

namespace vesqua::base {
namespace {

// Counts its destructions in the caller's counter.
class Counted : public RefObject {
 public:
  // The counter must outlive the object, because the destructor writes through this pointer.
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}

 protected:
  // Protected, so a test cannot delete the object itself; it dies when its last reference is
  // dropped.
  ~Counted() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

class Derived : public Counted {
 public:
  using Counted::Counted;
};

TEST(Ref, AdoptTakesOverAndShareAddsAReference) {
  int destroyed = 0;
  auto* object = new Counted(&destroyed);
  {
    // A new object already carries one reference. AdoptRef takes that one over without adding, so
    // the count stays 1, while ShareRef below raises it to 2.
    Ref<Counted> adopted = AdoptRef(object);
    EXPECT_EQ(object->RefCount(), 1);
    {
      Ref<Counted> shared = ShareRef(object);
      EXPECT_EQ(object->RefCount(), 2);
      EXPECT_EQ(shared, adopted);
    }
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(AdoptRef<Counted>(nullptr));
  EXPECT_FALSE(ShareRef<Counted>(nullptr));
}

TEST(Ref, CopiesAddAndMovesTransfer) {
  int destroyed = 0;
  Ref<Counted> a = AdoptRef(new Counted(&destroyed));
  Counted* object = a.get();
  Ref<Counted> copy(a);
  EXPECT_EQ(object->RefCount(), 2);
  Ref<Counted> assigned;
  assigned = copy;
  EXPECT_EQ(object->RefCount(), 3);
  Ref<Counted>& alias = assigned;
  assigned = alias;  // self-assignment keeps the reference
  EXPECT_EQ(object->RefCount(), 3);
  // The source of a move is emptied and nothing is counted, so the three holders are now a,
  // assigned and moved.
  Ref<Counted> moved(std::move(copy));
  EXPECT_FALSE(copy);
  EXPECT_EQ(object->RefCount(), 3);
  Ref<Counted> move_assigned;
  move_assigned = std::move(moved);
  EXPECT_FALSE(moved);
  EXPECT_EQ(object->RefCount(), 3);
  // Of the three holders a, assigned and move_assigned, two let go here, which leaves a count of 1
  // and the object alive.
  a.reset();
  assigned = nullptr;
  EXPECT_EQ(object->RefCount(), 1);
  EXPECT_EQ(destroyed, 0);
  move_assigned.reset();
  EXPECT_EQ(destroyed, 1);
  move_assigned.reset();  // an empty handle releases nothing
  EXPECT_EQ(destroyed, 1);
}

TEST(Ref, AssigningReleasesTheOldObject) {
  int first = 0, second = 0;
  Ref<Counted> held = AdoptRef(new Counted(&first));
  // The first object had no other holder, so it is destroyed by the assignment itself and not at
  // the end of the scope.
  held = AdoptRef(new Counted(&second));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  held = nullptr;
  EXPECT_EQ(second, 1);
}

TEST(Ref, UpcastsCopyAndMove) {
  int destroyed = 0;
  Ref<Derived> derived = AdoptRef(new Derived(&destroyed));
  Ref<Counted> copied = derived;
  EXPECT_EQ(derived->RefCount(), 2);
  // The upcast copy above added a reference; the upcast move takes over derived's own, so copied
  // and moved make up the 2.
  Ref<Counted> moved = std::move(derived);
  EXPECT_FALSE(derived);
  EXPECT_EQ(moved->RefCount(), 2);
  copied.reset();
  moved.reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(Ref, ReleaseHandsTheReferenceBack) {
  int destroyed = 0;
  Ref<Counted> held = AdoptRef(new Counted(&destroyed));
  // release() empties the handle without lowering the count, so raw now stands for the one
  // reference. It has to go back through AdoptRef; ShareRef would make the count 2 and the object
  // would leak.
  Counted* raw = held.release();
  EXPECT_FALSE(held);
  EXPECT_EQ(raw->RefCount(), 1);
  EXPECT_EQ(destroyed, 0);
  Ref<Counted> again = AdoptRef(raw);  // the one reference, taken over again
  again.reset();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace vesqua::base
