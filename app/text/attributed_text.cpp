/*
 * Builds styled text run by run: append drops empty runs and merges equal neighbours, which
 * plainText then joins without their styles.
 */
#include "app/text/attributed_text.h"

namespace orvane {

void AttributedText::append(const AttributedRun& run) {
  if (run.text.isEmpty()) return;
  if (!runs.isEmpty() && runs.back().hasSameStyle(run)) {
    runs.back().text += run.text;
  } else {
    runs.append(run);
  }
}

QString AttributedText::plainText() const {
  QString text;
  for (const AttributedRun& run : runs) text += run.text;
  return text;
}

}  // namespace orvane
