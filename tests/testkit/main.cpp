// The test programs' main: runs the tests asked for and ends with GoogleTest's
// result, except that a run in which every test skipped itself (a suite that
// needs what this machine was not given, such as a database server) ends with
// 77, which CTest counts as skipped rather than passed.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0) return 77;
  return result;
}
