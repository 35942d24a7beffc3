#pragma once

#include <QFont>

class QTextDocument;

namespace orvane {

class AgreementDocument;

/// Lays the agreement out in `target` block by block on `body`: a level-1
/// heading in bold title size, other headings as bold headlines 8 points
/// lower, paragraphs, and list items as bulleted rows whose wrapped lines
/// stay under their text; 12 points between blocks.
void renderAgreement(const AgreementDocument& document, const QFont& body,
                     QTextDocument& target);

/// The title size: 17 points where the body is 13.
QFont titleFont(const QFont& body);

}  // namespace orvane
