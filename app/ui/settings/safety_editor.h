#pragma once

// The nine choice controls that edit one safety record: the global defaults
// or one repository's override. The editor keeps no copy: each control shows
// what the binding reads and each choice writes one whole changed record.

#include <QComboBox>
#include <QFormLayout>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/core/configuration/safety_settings.h"

namespace orvane {

/// Where the edited record lives; the owner stores what is written.
struct SafetyBinding {
  std::function<SafetySettings()> read;
  std::function<void(const SafetySettings&)> write;
};

class SafetyEditor : public QWidget {
  Q_OBJECT

 public:
  /// `inherits`: a repository's override is edited, so every control offers
  /// "Use global default" for an unset switch; otherwise an unset switch
  /// shows its built-in value.
  SafetyEditor(SafetyBinding settings, bool inherits, QWidget* parent = nullptr);

  /// Reads the binding again and shows it; call when the record may have changed.
  void refresh();

  bool inherits() const { return inherits_; }

  /// The nine rows, in the order of the record's fields.
  QFormLayout* rows() const { return rows_; }

 private:
  using BoolField = std::optional<bool> SafetySettings::*;
  struct Entry {
    QString label;
    QVariant value;
  };

  QComboBox* boolPicker(const QString& title, BoolField field, bool fallback);
  /// One picker over `entries`; `shown` gives the value to select for a record
  /// and `choose` applies a chosen value to a copy of it.
  QComboBox* picker(const QString& name, const QString& title, QList<Entry> entries,
                    std::function<QVariant(const SafetySettings&)> shown,
                    std::function<void(SafetySettings&, const QVariant&)> choose);
  template <typename Policy>
  QComboBox* policyPicker(const QString& name, const QString& title,
                          std::optional<Policy> SafetySettings::*field, QList<Entry> entries,
                          Policy fallback);

  SafetyBinding settings_;
  bool inherits_;
  QFormLayout* rows_;
  QList<std::function<void(const SafetySettings&)>> shows_;
};

}  // namespace orvane
