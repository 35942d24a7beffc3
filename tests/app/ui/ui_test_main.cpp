// GoogleTest entry for the views and the application model: a QApplication
// (on the offscreen platform) exists for the whole run, so widgets can be
// built and event loops, processes and timers work.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  // Also while CMake lists the tests, which runs this without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
