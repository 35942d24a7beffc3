/*
 * Maps the four safety fields to and from their exact texts through one table, so both directions
 * agree, and hashes an owned field over the same three values its equality compares.
 */
#include "app/core/setup/onboarding_owned_field.h"

#include "app/core/configuration/raw_value_table.h"

namespace orvane {

namespace {

constexpr RawValueTable<OnboardingSafetyField, 4> safetyFields{{{
    {OnboardingSafetyField::Publish, "publish"},
    {OnboardingSafetyField::PushTags, "pushTags"},
    {OnboardingSafetyField::PullRebase, "pullRebase"},
    {OnboardingSafetyField::Cleanup, "cleanup"},
}}};

}  // namespace

QString rawValue(OnboardingSafetyField field) { return safetyFields.rawValue(field); }

std::optional<OnboardingSafetyField> safetyFieldFromRawValue(const QString& text) {
  return safetyFields.fromRawValue(text);
}

size_t qHash(const OnboardingOwnedField& field, size_t seed) {
  // An absent safety field hashes apart from every present one.
  const int safetyField = field.safetyField() ? int(*field.safetyField()) : -1;
  // Present fields give 0 (Publish) to 3 (Cleanup), so -1 is free to stand for none.
  return qHashMulti(seed, int(field.kind()), field.repositoryID(), safetyField);
}

}  // namespace orvane
