/*
 * Checks how TListenerList toggles and dispatches. Toggle with a method already present clears
 * that entry but keeps its slot, and toggling it again appends a new slot at the end, so dispatch
 * follows slot order. Entries are matched by method pointer only, and a listener cleared during
 * Dispatch is skipped in that same pass.
 */
#include "link/listener_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

struct Recorder {
  std::vector<std::string>* Log;
  std::string Name;
  void A(int v) { Log->push_back(Name + "A" + std::to_string(v)); }
  void B(int v) { Log->push_back(Name + "B" + std::to_string(v)); }
};

TEST(ListenerList, RegisteringTwiceUnregistersAndAThirdTimeAppends) {
  std::vector<std::string> log;
  Recorder r{&log, "r"};
  TListenerList<int> list;
  list.Toggle(&r, &Recorder::A);
  list.Toggle(&r, &Recorder::B);
  // Clearing A's entry keeps its slot, so ActiveCount drops to 1 while SlotCount stays 2.
  list.Toggle(&r, &Recorder::A);
  EXPECT_EQ(list.ActiveCount(), 1u);
  EXPECT_EQ(list.SlotCount(), 2u);
  list.Dispatch(1);
  EXPECT_EQ(log, (std::vector<std::string>{"rB1"}));

  // A goes into a new third slot rather than its cleared first one, which is why B now runs before
  // A.
  list.Toggle(&r, &Recorder::A);
  log.clear();
  list.Dispatch(2);
  EXPECT_EQ(log, (std::vector<std::string>{"rB2", "rA2"}));
  EXPECT_EQ(list.SlotCount(), 3u);
}

TEST(ListenerList, EntriesAreFoundByMethodAloneNotByObject) {
  std::vector<std::string> log;
  Recorder first{&log, "1"};
  Recorder second{&log, "2"};
  TListenerList<int> list;
  list.Toggle(&first, &Recorder::A);
  list.Toggle(&second, &Recorder::A);  // same method: clears first's entry
  list.Dispatch(3);
  EXPECT_TRUE(log.empty());
}

TEST(ListenerList, ListenerThatUnregistersAnotherDuringDispatchStopsIt) {
  std::vector<std::string> log;
  TListenerList<int> list;
  struct Remover {
    TListenerList<int>* List;
    Recorder* Victim;
    void Run(int) { List->Toggle(Victim, &Recorder::A); }
  };
  Recorder victim{&log, "v"};
  Remover remover{&list, &victim};
  list.Toggle(&remover, &Remover::Run);
  list.Toggle(&victim, &Recorder::A);
  // The remover sits in the earlier slot, so it runs first and clears the victim's entry before
  // the victim's turn.
  list.Dispatch(4);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(list.ActiveCount(), 1u);
}

}  // namespace
}  // namespace qv
