/*
 * Builds a repository record from three required strings; when one is missing the exception leaves
 * no partly filled record behind.
 */
#include "app/core/discovery/discovered_repository.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

DiscoveredRepository DiscoveredRepository::fromJson(const JsonReader& object) {
  DiscoveredRepository repository;
  repository.path = object.requiredString("path");
  repository.repoPath = object.requiredString("repo_path");
  repository.name = object.requiredString("name");
  return repository;
}

}  // namespace orvane
