#pragma once

// Readable GoogleTest output for setup values.

#include <ostream>

#include "app/core/setup/onboarding_owned_field.h"

namespace orvane {

inline void PrintTo(const OnboardingOwnedField& field, std::ostream* out) {
  *out << int(field.kind()) << ':' << field.repositoryID().toStdString();
  if (field.safetyField()) *out << ':' << rawValue(*field.safetyField()).toStdString();
}

}  // namespace orvane
