// Libraries opened on first use: a function forwarded to a library that is
// missing gives its failure value and the reason names the library; a
// present library is opened by the first call that needs it and only then.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "Linux/Linux_LazyLibrary.h"

extern "C" int quillory_absent_answer(int question);

namespace {
constinit CLazyLibrary s_absent{"libquillory-absent.so.0"};
}  // namespace

QZ_LAZY_CALL(s_absent, -7, int, quillory_absent_answer, (int question), (question))

namespace {
TEST(LazyLibrary, AMissingLibraryGivesTheFailureValueAndSaysWhy) {
  EXPECT_EQ(quillory_absent_answer(42), -7);
  EXPECT_EQ(quillory_absent_answer(42), -7) << "a second call neither crashes nor finds it";
  EXPECT_FALSE(LazyLibrary_IsOpen(s_absent));
  const std::string reason = LazyLibrary_Error(s_absent);
  EXPECT_EQ(reason.rfind("libquillory-absent.so.0 could not be loaded: ", 0), 0u) << reason;
}

TEST(LazyLibrary, APresentLibraryOpensOnTheFirstCallThatNeedsIt) {
  CLazyLibrary zlib{"libz.so.1"};
  std::atomic<void*> version{nullptr}, absent{nullptr};
  EXPECT_EQ(LazyLibrary_Find(zlib, version, "zlibVersion", false), nullptr) << "asking without opening opens nothing";
  EXPECT_FALSE(LazyLibrary_IsOpen(zlib));
  void* found = LazyLibrary_Find(zlib, version, "zlibVersion", true);
  ASSERT_NE(found, nullptr) << LazyLibrary_Error(zlib);
  EXPECT_TRUE(LazyLibrary_IsOpen(zlib));
  EXPECT_STREQ(reinterpret_cast<const char* (*)()>(found)(), zlibVersion());
  EXPECT_STREQ(LazyLibrary_Error(zlib), "");
  EXPECT_EQ(LazyLibrary_Find(zlib, absent, "quillory_no_such_function", true), nullptr);
  EXPECT_EQ(std::string(LazyLibrary_Error(zlib)).rfind("libz.so.1 has no quillory_no_such_function", 0), 0u);
  EXPECT_EQ(LazyLibrary_Find(zlib, version, "zlibVersion", false), found) << "kept once found";
}
}  // namespace
