// GoogleTest entry for tests of Qt code: a QCoreApplication exists for the
// whole run, so event loops, processes and timers work.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
