// What Qt leaves of a command line once its application object has started:
//   qt_arguments WORD...
// Prints each word the application is left with, after the program's name,
// on a line of its own.

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  for (const QString& word : QCoreApplication::arguments().mid(1)) {
    std::cout << word.toLocal8Bit().constData() << '\n';
  }
  return 0;
}
