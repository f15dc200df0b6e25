// The delivery queue's bound: chunks beyond it are dropped and counted, states never are.
#include "link/buffer.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A data item of `size` bytes, all 'x'.
TBuffer::Item Chunk(int size) {
  TBuffer::Item item;
  item.IsData = true;
  item.Data = QByteArray(size, 'x');
  return item;
}

TBuffer::Item State(TConnStatus status) {
  TBuffer::Item item;
  item.Status = status;
  return item;
}

// With a limit of 100, the chunks of 60 and 40 fill the queue exactly. Adding 1 would make 101, so
// that chunk is dropped, and so is the 30. Dropped: 2 chunks, 1 + 30 = 31 bytes. The state is
// queued despite the full bound, so three items remain. Post returns true only for the post into
// an empty queue.
TEST(DeliveryQueue, ChunksBeyondTheBoundAreDroppedAndCountedStatesAreKept) {
  TBuffer queue;
  queue.SetDataLimit(100);
  EXPECT_TRUE(queue.Post(Chunk(60)));  // wakes the owner
  EXPECT_FALSE(queue.Post(Chunk(40)));
  EXPECT_FALSE(queue.Post(Chunk(1)));  // 101 bytes: dropped
  EXPECT_FALSE(queue.Post(State(stDisconnected)));
  EXPECT_FALSE(queue.Post(Chunk(30)));  // dropped
  TBuffer::Stats stats = queue.GetStats();
  EXPECT_EQ(stats.QueuedBytes, 100);
  EXPECT_EQ(stats.PeakBytes, 100);
  EXPECT_EQ(stats.DroppedChunks, 2u);
  EXPECT_EQ(stats.DroppedBytes, 31u);
  EXPECT_EQ(queue.Size(), 3u);

  ASSERT_EQ(queue.Take()->Data.size(), 60);
  EXPECT_EQ(queue.GetStats().QueuedBytes, 40);
  // Taking the 60 left 40 bytes queued, so 50 more makes 90 and fits. Post returns false because
  // the queue was not empty.
  EXPECT_FALSE(queue.Post(Chunk(50)));  // room again
  ASSERT_EQ(queue.Take()->Data.size(), 40);
  const auto state = queue.Take();
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->IsData);
  EXPECT_EQ(state->Status, stDisconnected);
  ASSERT_EQ(queue.Take()->Data.size(), 50);
  EXPECT_FALSE(queue.Take());
  stats = queue.GetStats();
  EXPECT_EQ(stats.QueuedBytes, 0);
  EXPECT_EQ(stats.DroppedChunks, 2u);
}

// A chunk over the limit is still accepted into an empty queue. The next byte is dropped because
// 25 already exceeds 10.
TEST(DeliveryQueue, AChunkLargerThanTheBoundPassesAnEmptyQueue) {
  TBuffer queue;
  queue.SetDataLimit(10);
  EXPECT_TRUE(queue.Post(Chunk(25)));
  EXPECT_FALSE(queue.Post(Chunk(1)));
  EXPECT_EQ(queue.GetStats().DroppedChunks, 1u);
  ASSERT_EQ(queue.Take()->Data.size(), 25);
}

TEST(DeliveryQueue, ClearingTheChunksFreesTheirRoom) {
  TBuffer queue;
  queue.SetDataLimit(50);
  queue.Post(Chunk(50));
  queue.Post(State(stConnected));
  // DropData removes the chunk but keeps the state, so the new 50-byte chunk fits, nothing is
  // dropped, and two items are queued.
  queue.DropData();
  EXPECT_EQ(queue.GetStats().QueuedBytes, 0);
  EXPECT_FALSE(queue.Post(Chunk(50)));
  EXPECT_EQ(queue.GetStats().DroppedChunks, 0u);
  EXPECT_EQ(queue.Size(), 2u);
}

}  // namespace
}  // namespace qv
