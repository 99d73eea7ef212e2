// VELDRAKE.CFG kept in the browser's storage: put back at start, seeded from
// the shipped file in a fresh browser, copied whenever the programs replace
// their file, and written through only when its bytes changed.
#include <gtest/gtest.h>

#include "platform/file_replace.h"
#include "platform/host/web/web_store.h"
#include "tests/support/temp_dir.h"

namespace veld {
namespace {

// The two contents differ, so a test can tell from the bytes which way a copy went.
constexpr char kShipped[] = "13\r\n0\r\n4\r\n0\r\n";
constexpr char kChanged[] = "1\r\n1\r\n14\r\n0\r\n";

class WebStoreTest : public ::testing::Test {
 protected:
  // Two folders stand for the game's directory and the browser's storage. Both, and the counter,
  // are declared before store, whose initialiser and callback use them.
  test::TempDir game{"web-game"};
  test::TempDir saved{"web-saved"};
  int persisted = 0;
  WebStore store{game / "VELDRAKE.CFG", saved / "VELDRAKE.CFG", [this] { ++persisted; }};

  // Runs after store is built, so Restore is called only in the tests, once the shipped file
  // exists.
  void SetUp() override { game.Put("VELDRAKE.CFG", kShipped); }
};

TEST_F(WebStoreTest, AFreshBrowserIsSeededFromTheShippedFile) {
  ASSERT_TRUE(store.Restore());
  EXPECT_EQ(saved.Get("VELDRAKE.CFG"), kShipped);
  EXPECT_EQ(persisted, 1);
}

TEST_F(WebStoreTest, TheSavedFileReplacesTheShippedOneAtStart) {
  saved.Put("VELDRAKE.CFG", kChanged);
  ASSERT_TRUE(store.Restore());
  EXPECT_EQ(game.Get("VELDRAKE.CFG"), kChanged);
  EXPECT_EQ(persisted, 0);
  // Restore leaves the stored bytes as the known state, so an untouched game file counts as
  // unchanged.
  EXPECT_TRUE(store.SaveIfChanged());
  EXPECT_EQ(persisted, 0) << "putting the file back is no change of the player's";
}

TEST_F(WebStoreTest, AReplacedFileIsCopiedAndWrittenThroughOnce) {
  ASSERT_TRUE(store.Restore());
  ASSERT_TRUE(ReplaceFile(game / "VELDRAKE.CFG", kChanged));
  EXPECT_TRUE(store.SaveIfChanged());
  EXPECT_EQ(saved.Get("VELDRAKE.CFG"), kChanged);
  // One write-through came from seeding and one from the change; the second SaveIfChanged finds
  // the same bytes and adds none.
  EXPECT_EQ(persisted, 2);
  EXPECT_TRUE(store.SaveIfChanged());
  EXPECT_EQ(persisted, 2);
}

TEST_F(WebStoreTest, TheSameBytesWrittenAgainAreNotWrittenThrough) {
  ASSERT_TRUE(store.Restore());
  // The file is replaced but its content is equal, so the count stays at the 1 from seeding.
  ASSERT_TRUE(ReplaceFile(game / "VELDRAKE.CFG", kShipped));
  EXPECT_TRUE(store.SaveIfChanged());
  EXPECT_EQ(persisted, 1);
}

TEST_F(WebStoreTest, AMissingGameFileLeavesTheSavedCopy) {
  saved.Put("VELDRAKE.CFG", kChanged);
  ASSERT_TRUE(store.Restore());
  // With no game file there is nothing to copy, which counts as success; the player's stored
  // settings must not be lost with it.
  std::filesystem::remove(game / "VELDRAKE.CFG");
  EXPECT_TRUE(store.SaveIfChanged());
  EXPECT_EQ(saved.Get("VELDRAKE.CFG"), kChanged);
  EXPECT_EQ(persisted, 0);
}

TEST_F(WebStoreTest, NoStorageFolderIsAFailureAndNoWriteThrough) {
  // The target's folder doesn't exist, so both the seeding and the later copy fail. The callback
  // must run only after a copy succeeded, or it would persist nothing new.
  WebStore nowhere(game / "VELDRAKE.CFG", saved / "missing" / "VELDRAKE.CFG",
                   [this] { ++persisted; });
  EXPECT_FALSE(nowhere.Restore());
  ASSERT_TRUE(ReplaceFile(game / "VELDRAKE.CFG", kChanged));
  EXPECT_FALSE(nowhere.SaveIfChanged());
  EXPECT_EQ(persisted, 0);
  EXPECT_EQ(game.Get("VELDRAKE.CFG"), kChanged) << "the game's own file is untouched";
}

}  // namespace
}  // namespace veld
