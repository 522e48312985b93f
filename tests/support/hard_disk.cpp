/*
 * Copies the geometry into the virtual disk's options and turns the result and message of
 * vpc::AddHardDisk into a gtest assertion result, so a test can assert on the attachment directly.
 */
#include "support/hard_disk.h"

#include <string>

#include "platform/virtual/virtual_disk.h"

::testing::AssertionResult AttachHardDisk(const TempImage& image, Geometry geometry,
                                          bool readOnly) {
  vpc::DiskOptions options;
  options.readOnly = readOnly;
  options.cylinders = geometry.cylinders;
  options.heads = geometry.heads;
  options.sectorsPerTrack = geometry.sectorsPerTrack;
  std::string message;
  if (vpc::AddHardDisk(image.path(), options, message)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << message;
}
