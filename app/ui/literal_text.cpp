#include "app/ui/literal_text.h"

#include <QTextDocument>

namespace orvane {

QString literalToolTip(const QString& text) {
  // A tip is drawn as rich text exactly when it looks like markup. Such a
  // text is made rich on purpose, every character escaped, so that it can
  // only show itself; any other is drawn as it is already.
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

QString literalButtonText(const QString& text) {
  QString literal = text;
  return literal.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace orvane
