/*
 * Checks that the byte array built into the program equals the file it came from, read at run
 * time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "embedded/BOOT_TEST_DISK_HEAD.h"

TEST(EmbeddedImage, HoldsTheAssembledFileByteForByte) {
  std::ifstream file(BOOT_TEST_DISK_HEAD_FILE, std::ios::binary);
  ASSERT_TRUE(file) << BOOT_TEST_DISK_HEAD_FILE;
  std::vector<uint8_t> expected((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  std::vector<uint8_t> embedded(BOOT_TEST_DISK_HEAD,
                                BOOT_TEST_DISK_HEAD + BOOT_TEST_DISK_HEAD_SIZE);
  // Keeps two empty or cut-off images from passing as equal.
  ASSERT_GT(expected.size(), 512u);
  EXPECT_EQ(embedded, expected);
}
