#include "core/text/SharedText.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SharedText, CopiesShareOneTextThatOutlivesTheOriginal)
{
  const std::string longText(100, 'n');
  std::vector<SharedText> copies;
  {
    const SharedText original(longText);
    copies.assign(3, original);
    EXPECT_EQ(copies[0].c_str(), original.c_str());
  }
  SharedText moved = std::move(copies[1]);
  EXPECT_TRUE(copies[1].empty());
  copies[2] = SharedText("other");
  EXPECT_EQ(moved, longText);
  EXPECT_EQ(copies[0], longText);
  EXPECT_EQ(copies[2], "other");
}

TEST(SharedText, HoldsEveryByteAndEndsWithANul)
{
  const std::string withNul("ab\0cd", 5);
  const SharedText text(withNul);
  EXPECT_EQ(text.size(), 5u);
  EXPECT_EQ(text.str(), withNul);
  EXPECT_STREQ(text.c_str(), "ab");
  const SharedText empty{std::string()};
  EXPECT_TRUE(empty.empty());
  EXPECT_STREQ(empty.c_str(), "");
  EXPECT_EQ(empty.view(), std::string_view());
}

// Copies made and dropped on several threads at once leave the text whole
// and free it once (the address sanitizer sees a double free or a use
// after free).
TEST(SharedText, CopiesComeAndGoOnSeveralThreads)
{
  const SharedText shared(std::string(64, 's'));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([shared] {
      for (int i = 0; i < 10000; ++i) {
        SharedText copy = shared;
        SharedText another(copy);
        ASSERT_EQ(another.size(), 64u);
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(shared, std::string(64, 's'));
}

} // namespace
