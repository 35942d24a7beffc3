#pragma once

#include "app/core/agreement/agreement_document.h"
#include "app/text/attributed_text.h"

namespace orvane {

/// The block's inline Markdown as styled runs: emphasis, strong text, code
/// and links are styled, white space is kept, and block syntax ("1.", ">",
/// "#", indentation) stays literal text. Text the reader cannot render
/// faithfully comes back as one plain run. Never fails; computed anew each
/// call. Needs a QGuiApplication, for the fonts of the Markdown reader.
AttributedText attributedText(const AgreementBlock& block);

}  // namespace orvane
