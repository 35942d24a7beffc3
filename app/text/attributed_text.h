#pragma once

#include <QList>
#include <QString>

namespace orvane {

/// A stretch of text with one style.
struct AttributedRun {
  QString text;
  bool emphasis = false;
  bool strong = false;
  bool code = false;
  QString link;  // the target address; empty when the run is no link

  static AttributedRun plain(QString text) {
    AttributedRun run;
    run.text = std::move(text);
    return run;
  }

  bool hasSameStyle(const AttributedRun& other) const {
    return emphasis == other.emphasis && strong == other.strong && code == other.code &&
           link == other.link;
  }
  bool operator==(const AttributedRun&) const = default;
};

/// Styled text as a list of runs; neighbouring runs differ in style.
struct AttributedText {
  QList<AttributedRun> runs;

  /// Adds the run, joining it to the last one when their styles match.
  void append(const AttributedRun& run);
  QString plainText() const;

  bool operator==(const AttributedText&) const = default;
};

}  // namespace orvane
