#pragma once

#include <QList>
#include <QString>

namespace orvane {

/// One display block of the agreement text. Its markdown may still hold
/// inline emphasis, strong text, code and links.
struct AgreementBlock {
  class Kind {
   public:
    enum class Tag { Heading, Paragraph, ListItem };

    static Kind heading(int level) { return Kind(Tag::Heading, level); }
    static Kind paragraph() { return Kind(Tag::Paragraph, 0); }
    static Kind listItem() { return Kind(Tag::ListItem, 0); }

    Tag tag() const { return tag_; }
    /// 1 to 6 for a heading, 0 otherwise.
    int level() const { return level_; }

    bool operator==(const Kind&) const = default;

   private:
    Kind(Tag tag, int level) : tag_(tag), level_(level) {}
    Tag tag_;
    int level_;
  };

  Kind kind;
  QString markdown;

  bool operator==(const AgreementBlock&) const = default;
};

/// The end-user agreement text with the "Last updated: " date that
/// identifies its version; acceptance is remembered under that date.
class AgreementDocument {
 public:
  /// Throws UserFacingFailure when the text has not exactly one date line, or
  /// when its date is not a canonical "d MMMM yyyy" English date.
  explicit AgreementDocument(QString markdown);

  const QString& markdown() const { return markdown_; }
  const QString& lastUpdated() const { return lastUpdated_; }

  /// Headings, paragraphs and list items in text order; cut anew each call.
  QList<AgreementBlock> blocks() const;

 private:
  QString markdown_;
  QString lastUpdated_;
};

}  // namespace orvane
