#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/Image.h"
#include "tests/support/TestSupport.h"

namespace {

using platform::FourCharCode;
using platform::Image;

// The workspace's icons are loaded once: every later ask, at that size, is
// answered with the same image, even once the file is gone.
TEST(Image, SharesEachIconOfATypeAndSize) {
  testsupport::ScopedServices services;
  testsupport::TempDir icons;
  std::filesystem::copy_file(std::string(ORVANE_TEST_SOURCE_DIR) + "/platform/icons/lock.png",
                             icons.File("lock.png"));
  services.Get().SetIconDirectory(icons.Path());

  platform::ImageRef lock = Image::ForFileType(FourCharCode("lock"), platform::Size{18, 18});
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->GetPath(), icons.File("lock.png"));
  EXPECT_EQ(lock->GetSize().width, 18);
  std::filesystem::remove(icons.File("lock.png"));
  EXPECT_EQ(Image::ForFileType(FourCharCode("lock"), platform::Size{18, 18}), lock);

  platform::ImageRef large = Image::ForFileType(FourCharCode("lock"));
  ASSERT_TRUE(large);
  EXPECT_NE(large, lock);
  EXPECT_EQ(large->GetSize().width, 32);
  // Loaded after the file went: the generic icon.
  EXPECT_EQ(large->GetPath(), "");
  EXPECT_EQ(lock->GetSize().width, 18);

  // Other services keep images of their own.
  testsupport::ScopedServices others;
  others.Get().SetIconDirectory(icons.Path());
  EXPECT_NE(Image::ForFileType(FourCharCode("lock"), platform::Size{18, 18}), lock);
}

}  // namespace
