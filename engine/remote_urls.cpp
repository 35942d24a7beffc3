#include "engine/remote_urls.h"

namespace orvane::engine {
namespace {

// One url.<base>.insteadOf or pushInsteadOf value.
struct Rewrite {
  std::string base;
  std::string insteadOf;
};

struct Rewrites {
  std::vector<Rewrite> fetch;  // insteadOf
  std::vector<Rewrite> push;   // pushInsteadOf
};

std::optional<Rewrites> readRewrites(const ConfigValues& config) {
  Rewrites rewrites;
  for (auto values = config.lower_bound("url."); values != config.end() && values->first.starts_with("url.");
       ++values) {
    const std::string& key = values->first;
    const std::size_t last = key.rfind('.');
    if (last <= 3) continue;
    const std::string name = key.substr(last + 1);
    if (name != "insteadof" && name != "pushinsteadof") continue;
    for (const ConfigEntry& entry : values->second) {
      if (!entry.value) return std::nullopt;  // git stops there
      (name == "insteadof" ? rewrites.fetch : rewrites.push).push_back(Rewrite{key.substr(4, last - 4), *entry.value});
    }
  }
  return rewrites;
}

struct Rewritten {
  std::string url;
  bool matched = false;
};

// The longest value that starts the URL is replaced by its base; of equally
// long values git takes the first base it met, an order not kept here.
std::optional<Rewritten> rewrite(const std::string& url, const std::vector<Rewrite>& rewrites) {
  const Rewrite* longest = nullptr;
  bool tie = false;
  for (const Rewrite& candidate : rewrites) {
    if (!url.starts_with(candidate.insteadOf)) continue;
    if (longest == nullptr || candidate.insteadOf.size() > longest->insteadOf.size()) {
      longest = &candidate;
      tie = false;
    } else if (candidate.insteadOf.size() == longest->insteadOf.size() && candidate.base != longest->base) {
      tie = true;
    }
  }
  if (tie) return std::nullopt;
  if (longest == nullptr) return Rewritten{url, false};
  return Rewritten{longest->base + url.substr(longest->insteadOf.size()), true};
}

// A url or pushurl value that is one of the remote's URLs to every git: git
// stops at one written without a value, and newer git reads an empty one
// as clearing those before it, where older git keeps it as a URL.
bool settles(const ConfigEntry& url) { return url.value && !url.value->empty(); }

}  // namespace

std::optional<RemoteUrls> remoteUrls(const ConfigValues& config, const std::string& remote) {
  const std::optional<Rewrites> rewrites = readRewrites(config);
  if (!rewrites) return std::nullopt;
  const auto values = [&](const std::string& name) {
    auto found = config.find("remote." + remote + "." + name);
    return found == config.end() ? std::vector<ConfigEntry>{} : found->second;
  };
  const std::vector<ConfigEntry> urls = values("url"), pushUrls = values("pushurl");
  RemoteUrls answer;
  // Configured push URLs are rewritten by insteadOf; without any, each URL
  // that a pushInsteadOf rewrites becomes a push URL, and the URLs serve
  // for pushing as well when none does.
  for (const ConfigEntry& pushUrl : pushUrls) {
    if (!settles(pushUrl)) return std::nullopt;
    const std::optional<Rewritten> url = rewrite(*pushUrl.value, rewrites->fetch);
    if (!url) return std::nullopt;
    answer.push.push_back(url->url);
  }
  const bool pushAliases = pushUrls.empty();
  for (const ConfigEntry& entry : urls) {
    if (!settles(entry)) return std::nullopt;
    if (pushAliases) {
      const std::optional<Rewritten> pushed = rewrite(*entry.value, rewrites->push);
      if (!pushed) return std::nullopt;
      if (pushed->matched) answer.push.push_back(pushed->url);
    }
    const std::optional<Rewritten> url = rewrite(*entry.value, rewrites->fetch);
    if (!url) return std::nullopt;
    answer.fetch.push_back(url->url);
  }
  if (answer.push.empty()) answer.push = answer.fetch;
  return answer;
}

}  // namespace orvane::engine
