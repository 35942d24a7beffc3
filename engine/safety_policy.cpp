/*
 * Files the configured overrides under each repository's identity and works out the settings that
 * apply to a path. loadPolicies has to run before policy, which consults only the map filled there
 * and treats a repository not in it as having no override.
 */
#include "engine/canonical_path.h"
#include "engine/engine.h"
#include "shared/configuration_refusals.h"

namespace orvane::engine {

MaybeError Engine::loadPolicies() {
  if (MaybeError invalid = config.SafetyDefaults.validate()) return invalid;
  policies.clear();
  for (const auto& [key, settings] : config.RepoSafety) {
    if (MaybeError invalid = settings.validate()) return wrapError(key, *invalid);
    Result<std::string> real = canonical(key);
    if (!real && real.error().kind == ErrorKind::NotExist) continue;  // the folder is gone
    if (!real) return wrapError(std::string(refusals::kOverrideEntry) + key, real.error());
    Result<std::string> identity = common(*real);
    if (!identity) return identity.error();
    // Two keys can lead to the same identity; emplace then returns false, and loading fails rather
    // than letting one override win.
    if (!policies.emplace(*identity, settings).second) {
      return Error{std::string(refusals::kDuplicateOverrides)};
    }
  }
  return std::nullopt;
}

Result<SafetySettings> Engine::policy(const std::string& path) const {
  Result<std::string> identity = common(path);
  if (!identity) return identity.error();
  SafetySettings effective = builtInSafety().overlay(config.SafetyDefaults);
  const auto own = policies.find(*identity);
  if (own != policies.end()) effective = effective.overlay(own->second);
  return effective;
}

}  // namespace orvane::engine
