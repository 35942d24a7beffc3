// One launch of an application kept to one instance, in a process of its own:
//   instance_launch FOLDER REQUEST [PATIENCE_MS]
// Prints "handed" and ends when another launch holds the instance in FOLDER;
// otherwise prints "holding", then "received R" for each request R handed to
// it, until it is killed.

#include <QCoreApplication>

#include <chrono>
#include <iostream>
#include <string>

#include "app/platform/single_instance.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: instance_launch FOLDER REQUEST [PATIENCE_MS]\n";
    return 2;
  }
  orvane::SingleInstance instance(QString::fromLocal8Bit(argv[1]), QStringLiteral("orvane"));
  const std::chrono::milliseconds patience(argc == 4 ? std::stoll(argv[3]) : 30000);
  try {
    if (instance.claim(QString::fromLocal8Bit(argv[2]), patience) ==
        orvane::SingleInstance::Claim::HandedOver) {
      std::cout << "handed" << std::endl;
      return 0;
    }
  } catch (const orvane::SingleInstanceFailure& failure) {
    std::cerr << failure.what() << std::endl;
    return 1;
  }
  QObject::connect(&instance, &orvane::SingleInstance::requestReceived,
                   [](const QString& request) {
                     std::cout << "received " << request.toStdString() << std::endl;
                   });
  std::cout << "holding" << std::endl;
  return QCoreApplication::exec();
}
