// Generated states of what a cleanup list, a scan and an action's check of
// the watched repositories read of git's configuration: values that git takes
// in a file but that stop a command as it starts, the older remote files of
// another repository, a remote defined outside the repository's own config
// file, and settings that the user's files include for one worktree only.
// Each state is asked of the engine with its file reader on and off, and of
// git itself: the replies must be the same, and they must be git's answer.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/command.h"
#include "engine/environment.h"
#include "engine/plain_repository.h"
#include "tests/engine/golden_workspace.h"
#include "tests/engine/reader_verdict.h"
#include "tests/engine/ref_file_forms.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One value of a generated dimension and its part of the state's name.
template <typename T>
struct Named {
  T value;
  const char* name;
};

// The product of the dimensions' values, each state named by its parts.
template <typename State, typename... Dimensions>
std::vector<State> generate(const Dimensions&... dimensions) {
  std::vector<State> states{State{}};
  const auto multiply = [&](const auto& dimension, auto member) {
    std::vector<State> grown;
    for (const State& state : states) {
      for (const auto& named : dimension.values) {
        State next = state;
        next.*member = named.value;
        next.name += named.name;
        grown.push_back(std::move(next));
      }
    }
    states = std::move(grown);
  };
  (multiply(dimensions, dimensions.member), ...);
  return states;
}

template <typename State, typename T>
struct Dimension {
  T State::*member;
  std::vector<Named<T>> values;
};

template <typename State>
std::string stateName(const ::testing::TestParamInfo<State>& info) {
  return info.param.name;
}

// The engine and git asked under one environment, which a state may change.
class ConfigStates : public testing::GoldenWorkspace {
 protected:
  ConfigStates() : env(environment()), app(path("w/app")), odd(path("w/odd")) {}

  // The reply with the file reader on, which must be the one with it off.
  std::string agreed(const std::vector<std::string>& args) const {
    const std::string on = reply(args, true, env);
    EXPECT_EQ(on, reply(args, false, env)) << args[0] << " with the file reader on and off";
    return on;
  }

  Result<std::string> gitSays(const std::string& dir, const std::vector<std::string>& args) const {
    return runnerFor(env).run(Deadline::after(kRunDeadline), dir, args);
  }

  // Whether git, in `dir`, gives `remote` one fetch URL and the same one push
  // URL, as the cleanup action checks.
  bool gitGivesOneUrl(const std::string& dir, const std::string& remote) const {
    const Result<std::string> fetchUrls = gitSays(dir, {"remote", "get-url", "--all", remote});
    const Result<std::string> pushUrls = gitSays(dir, {"remote", "get-url", "--push", "--all", remote});
    return fetchUrls && pushUrls && *fetchUrls == *pushUrls && !fetchUrls->empty() &&
           fetchUrls->find('\n') == std::string::npos;
  }

  void append(const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file, std::ios::app) << text;
  }

  void setVariable(const std::string& name, const std::string& value) {
    dropVariable(name);
    env.push_back(name + "=" + value);
  }
  void dropVariable(const std::string& name) {
    std::erase_if(env, [&](const std::string& entry) { return entry.starts_with(name + "="); });
  }

  // The user's global file that git reads under `env`.
  std::string globalFile() const {
    const std::string chosen = environmentValue(env, "GIT_CONFIG_GLOBAL");
    return chosen.empty() ? home + "/.gitconfig" : chosen;
  }

  std::string config() const { return path("config.json"); }
  void watch() { writeFile(config(), "{\"watched_folders\":[\"" + path("w") + "\"]}"); }

  std::vector<std::string> listRequest() const { return {"cleanup-list", "--config", config(), app, "main"}; }

  // The branches a list offers, each as "path branch"; none for an error.
  static std::set<std::string> offered(const std::string& reply) {
    std::set<std::string> branches;
    const json parsed = json::parse(reply);
    if (!parsed.is_array()) return branches;
    for (const json& candidate : parsed) {
      branches.insert(candidate["path"].get<std::string>() + " " + candidate["branch"].get<std::string>());
    }
    return branches;
  }

  static std::optional<std::string> errorOf(const std::string& reply) {
    const json parsed = json::parse(reply);
    if (!parsed.is_object() || !parsed.contains("error")) return std::nullopt;
    return parsed["error"].get<std::string>();
  }

  std::vector<std::string> env;
  const std::string app, odd;
};

// ---------------------------------------------------------------------------
// Another repository, "odd", beside the requested "app" and its merged and
// pushed branch "done": whatever stops git's identity, worktree list or
// branch list of either stops every list and action of "app" with git's
// words, and puts them among the scan's errors.

class OtherRepositoryStates : public ConfigStates {
 protected:
  void makeWorkspace(bool linked) {
    buildOnce(linked ? "other-linked" : "other-alone", [&] {
      publishedRepository("app");
      git(app, {"branch", "done"});
      git(app, {"push", "-q", "-u", "origin", "done"});
      publishedRepository("odd");
      git(odd, {"branch", "side"});
      // A branch tracking a remote whose URL holds a password.
      git(odd, {"config", "remote.mirror.url", "https://user:secret@example.invalid/odd.git"});
      git(odd, {"config", "branch.side.remote", "mirror"});
      git(odd, {"config", "branch.side.merge", "refs/heads/side"});
      if (linked) git(odd, {"worktree", "add", "-q", "-b", "linked", path("w/odd-linked")});
      watch();
    });
  }

  // What git says first as the engine asks `repo` about itself; nothing
  // when all three answer.
  std::optional<std::string> gitStops(const std::string& repo) const {
    const std::vector<std::vector<std::string>> asked = {
        {"rev-parse", "--path-format=absolute", "--git-common-dir"},
        {"worktree", "list", "--porcelain", "-z"},
        {"for-each-ref", "--format=%(refname:strip=2)%00%(upstream)%00%(worktreepath)", "refs/heads/"},
    };
    for (const std::vector<std::string>& args : asked) {
      Result<std::string> said = gitSays(repo, args);
      if (!said) return said.error().message;
    }
    return std::nullopt;
  }

  // The list, an action's check and the scan, against git's answer for the
  // first repository of the walk that git stops at.
  void expectGitsAnswer() {
    std::string repo = app;
    std::optional<std::string> stop = gitStops(app);
    if (!stop) {
      repo = odd;
      stop = gitStops(odd);
    }
    const std::string listed = agreed(listRequest());
    const std::string acted = agreed({"rewrite", "--config", config(), app, "main"});
    const json scanned = json::parse(agreed({"scan", "--config", config()}));
    if (stop) {
      EXPECT_EQ(errorOf(listed), stop) << listed;
      EXPECT_EQ(errorOf(acted), "resolve watched repositories: " + repo + ": " + *stop) << acted;
      const json& errors = scanned["errors"];
      const bool reported = std::any_of(errors.begin(), errors.end(), [&](const json& error) {
        return error["path"] == repo && error["error"] == *stop;
      });
      EXPECT_TRUE(reported) << "git's words are not among the scan's errors: " << *stop << "\n" << scanned.dump();
    } else {
      EXPECT_EQ(offered(listed), std::set<std::string>{app + " done"}) << listed;
      EXPECT_EQ(scanned["errors"], json::array()) << scanned.dump();
    }
  }
};

// A value git may read as a command starts, and where it is written.
struct StartupValue {
  const char* section;  // as the header writes it
  const char* key;
  const char* value;  // null: the key written alone
  bool reads;         // whether the file reader reads where it is written
  std::optional<bool> readsInARepository = std::nullopt;  // where that differs in a repository's own file
};

enum class Holder { OtherWithWorktree, OtherAlone, Requested, Global, GlobalInclude, IncludedOnTheOthersUrl };

struct StartupState {
  std::string name;
  StartupValue setting{};
  Holder holder{};
};

void PrintTo(const StartupState& state, std::ostream* out) { *out << state.name; }

class StartupValueTest : public OtherRepositoryStates, public ::testing::WithParamInterface<StartupState> {};

TEST_P(StartupValueTest, RepliesAreGitsWhetherACommandStartsOrNot) {
  const StartupState& state = GetParam();
  makeWorkspace(state.holder != Holder::OtherAlone);
  const StartupValue& v = state.setting;
  const std::string text =
      "[" + std::string(v.section) + "]\n\t" + v.key + (v.value ? std::string(" = ") + v.value : "") + "\n";
  switch (state.holder) {
    case Holder::OtherWithWorktree:
    case Holder::OtherAlone: append(odd + "/.git/config", text); break;
    case Holder::Requested: append(app + "/.git/config", text); break;
    case Holder::Global: append(globalFile(), text); break;
    case Holder::GlobalInclude:
      writeFile(home + "/startup.inc", text);
      append(globalFile(), "[include]\n\tpath = startup.inc\n");
      break;
    case Holder::IncludedOnTheOthersUrl:
      writeFile(home + "/startup.inc", text);
      append(globalFile(), "[includeIf \"hasconfig:remote.*.url:" + path("remotes/odd.git") +
                               "\"]\n\tpath = startup.inc\n");
      break;
  }
  // The reader reads the repository that holds the value, or, for the
  // user's files, the requested one; never where a file included on a
  // remote's URL sets a remote's URL, which stops git whatever the URL.
  const PlainRepositoryReader reader(env);
  const bool inTheOther = state.holder == Holder::OtherWithWorktree || state.holder == Holder::OtherAlone;
  const bool inARepository = inTheOther || state.holder == Holder::Requested;
  const bool reads = reader.enabled() && reader.read(inTheOther ? odd : app).ok();
  const bool remoteUrl = std::string(v.section).starts_with("remote \"") && std::string(v.key) == "url";
  const bool expected = inARepository ? v.readsInARepository.value_or(v.reads)
                                      : v.reads && !(state.holder == Holder::IncludedOnTheOthersUrl && remoteUrl);
  EXPECT_EQ(reads, expected)
      << testing::readerSays(reader, inTheOther ? odd : app);
  expectGitsAnswer();
}

const StartupValue kStartupValues[] = {
    {"core", "untrackedCache", nullptr, false},
    {"core", "untrackedCache", "keep", true},
    {"core", "untrackedCache", "bogus", true},
    {"core", "commitGraph", "bogus", false},
    {"core", "multiPackIndex", "bogus", false},
    {"core", "whitespace", "tab-in-indent,indent-with-non-tab", false},
    {"core", "whitespace", "tab-in-indent,-tab-in-indent,indent-with-non-tab", true},
    {"core", "whitespace", "tab-in-indent,-tab-in-indent ,indent-with-non-tab", false},
    {"core", "whitespace", "tab,in", false},  // git takes a rule's first letters
    {"core", "whitespace", "trailing-space,tabwidth=4,nosuchrule", true},
    {"core", "abbrev", "bogus", false},
    {"core", "abbrev", "auto", true},
    {"core", "bigFileThreshold", "512m", true},
    {"core", "bigFileThreshold", "-1", false},
    {"fetch", "negotiationAlgorithm", "bogus", false},
    {"fetch", "negotiationAlgorithm", nullptr, false},
    {"fetch", "negotiationAlgorithm", "skipping", true},
    {"fetch", "negotiationAlgorithm", "Skipping", false},
    {"fetch", "writeCommitGraph", "bogus", false},
    {"fetch", "writeCommitGraph", "false", true},
    {"gc", "writeCommitGraph", "bogus", false},
    {"gc", "writeCommitGraph", "08", false},
    {"gc", "writeCommitGraph", "on", true},
    {"index", "version", "bogus", false},
    {"index", "version", "", false},
    {"index", "version", "1k", false},
    {"index", "version", "4", true},
    {"index", "sparse", "bogus", false},
    {"index", "sparse", nullptr, true},
    {"pack", "useSparse", "bogus", false},
    {"pack", "useSparse", "yes", true},
    {"transfer", "credentialsInUrl", "bogus", false},
    {"transfer", "credentialsInUrl", nullptr, false},
    {"transfer", "credentialsInUrl", "WARN", false},
    {"transfer", "credentialsInUrl", "warn", true},
    {"transfer", "credentialsInUrl", "die", false},  // the other's remote holds a password
    {"color \"advice\"", "hint", "bogus", false},
    {"color \"advice\"", "hint", nullptr, false},
    {"color \"advice\"", "hint", "red", false},
    {"color", "advice", "bogus", false},
    {"feature", "manyFiles", "bogus", false},
    {"commitGraph", "generationVersion", "bogus", false},
    {"worktree", "guessRemote", "bogus", false},
    {"remote", "pushDefault", nullptr, false},
    {"remote \"other\"", "url", "/nowhere", true},  // refused in a file included on a remote's URL
    {"branch \"\"", "remote", "origin", false},
    {"branch.Main", "remote", "origin", true},  // the older header
    {"trace2", "normalTarget", nullptr, false, true},  // read from the user's files only
    {"include", "path", "%(prefix)/share/git-core/templates/description", false},  // not a config file
    // Read neither as git starts nor by the commands the reader stands in for.
    {"fetch", "prune", "bogus", true},
    {"gc", "auto", "bogus", true},
    {"index", "skipHash", "bogus", true},        // read by later gits
    {"pack", "readReverseIndex", "bogus", true},  // read by later gits
    {"color \"advice\"", "other", "bogus", true},
    {"color \"status\"", "header", "bogus", true},  // stops a status only: a row with an error
    {"diff", "bogus", "bogus", true},                 // not a variable git documents
    {"core", "autoctrl", "bogus", true},              // a misspelt one
    {"delta", "side-by-side", nullptr, true},
    {"interactive", "diffFilter", "delta --color-only", true},
    {"alias", "lg", "log --graph \\\n\t--oneline", true},  // continued on the next line
};

// Letters and digits kept, everything else an underscore.
std::string identifier(std::string text) {
  std::erase(text, '"');
  for (char& c : text) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return text;
}

std::vector<StartupState> startupStates() {
  std::vector<std::string> names;
  for (const StartupValue& v : kStartupValues) {
    const std::string value = v.value == nullptr ? "NoValue" : *v.value == '\0' ? "Empty" : identifier(v.value);
    names.push_back(identifier(v.section) + "_" + identifier(v.key) + "_" + value + "_");
  }
  std::vector<Named<StartupValue>> values;
  for (std::size_t i = 0; i < names.size(); ++i) values.push_back({kStartupValues[i], names[i].c_str()});
  return generate<StartupState>(
      Dimension<StartupState, StartupValue>{&StartupState::setting, values},
      Dimension<StartupState, Holder>{&StartupState::holder,
                                      {{Holder::OtherWithWorktree, "InTheOther"},
                                       {Holder::OtherAlone, "InTheOtherAlone"},
                                       {Holder::Requested, "InTheRequested"},
                                       {Holder::Global, "InTheUsers"},
                                       {Holder::GlobalInclude, "InAFileTheUsersIncludes"},
                                       {Holder::IncludedOnTheOthersUrl, "InAFileTheUsersIncludeOnTheOthersUrl"}}});
}

INSTANTIATE_TEST_SUITE_P(Generated, StartupValueTest, ::testing::ValuesIn(startupStates()), stateName<StartupState>);

// ---------------------------------------------------------------------------
// A variable of the environment that may change what git reads or accepts:
// the reader gives up on those that change what the commands it stands in
// for read, and the replies are git's either way.

struct EnvironmentState {
  std::string name;
  const char* variable;
  const char* value;  // "{root}" stands for the test's folder
  bool reads;
};

void PrintTo(const EnvironmentState& state, std::ostream* out) { *out << state.name; }

class EnvironmentTest : public OtherRepositoryStates, public ::testing::WithParamInterface<EnvironmentState> {};

TEST_P(EnvironmentTest, RepliesAreGitsAndTheReaderReadsOnlyUnderVariablesItUnderstands) {
  const EnvironmentState& state = GetParam();
  makeWorkspace(true);
  writeFile(path("broken.gitconfig"), "[core\n");
  // Read by git from the folder it runs in, when named relatively.
  writeFile(odd + "/relative.gitconfig", "[core]\n\tcommitGraph = bogus\n");
  writeFile(odd + "/home/.gitconfig", "[index]\n\tversion = bogus\n");
  writeFile(odd + "/xdg/git/config", "[index]\n\tversion = bogus\n");
  std::string value = state.value;
  if (value.starts_with("{root}")) value = root + value.substr(6);
  setVariable(state.variable, value);
  const PlainRepositoryReader reader(env);
  EXPECT_EQ(reader.enabled() && reader.read(app).ok(), state.reads) << testing::readerSays(reader, app);
  if (std::string(state.variable) != "GIT_CONFIG") return expectGitsAnswer();
  // Only `git config`, which the list asks of each branch, reads that file
  // (and nothing else): the replies are the same with the reader on and off.
  agreed(listRequest());
  agreed({"scan", "--config", config()});
}

INSTANTIATE_TEST_SUITE_P(
    Generated, EnvironmentTest,
    ::testing::Values(
        EnvironmentState{"DiscoveryAcrossFileSystemsBogus", "GIT_DISCOVERY_ACROSS_FILESYSTEM", "bogus", false},
        EnvironmentState{"DiscoveryAcrossFileSystems", "GIT_DISCOVERY_ACROSS_FILESYSTEM", "true", false},
        EnvironmentState{"InternalSuperPrefix", "GIT_INTERNAL_SUPER_PREFIX", "x/", false},
        EnvironmentState{"ConfigNamingABrokenFile", "GIT_CONFIG", "{root}/broken.gitconfig", false},
        EnvironmentState{"RelativeGlobalFile", "GIT_CONFIG_GLOBAL", "relative.gitconfig", false},
        EnvironmentState{"RelativeSystemFile", "GIT_CONFIG_SYSTEM", "relative.gitconfig", false},
        EnvironmentState{"EmptyGlobalFile", "GIT_CONFIG_GLOBAL", "", false},
        EnvironmentState{"AbsoluteGlobalFile", "GIT_CONFIG_GLOBAL", "{root}/home/.gitconfig", true},
        EnvironmentState{"AbsoluteBrokenGlobalFile", "GIT_CONFIG_GLOBAL", "{root}/broken.gitconfig", false},
        EnvironmentState{"RelativeHome", "HOME", "home", false},
        EnvironmentState{"RelativeXdgConfigHome", "XDG_CONFIG_HOME", "xdg", false},
        EnvironmentState{"EmptyXdgConfigHome", "XDG_CONFIG_HOME", "", true},
        EnvironmentState{"TerminalPrompt", "GIT_TERMINAL_PROMPT", "1", true},
        EnvironmentState{"Editor", "GIT_EDITOR", "vi", true},
        EnvironmentState{"AuthorName", "GIT_AUTHOR_NAME", "Dev", true},
        EnvironmentState{"SshCommand", "GIT_SSH_COMMAND", "ssh -o BatchMode=yes", true},
        EnvironmentState{"NameGitDoesNotRead", "GIT_NOT_A_VARIABLE", "1", true},
        EnvironmentState{"ShallowFile", "GIT_SHALLOW_FILE", "{root}/nowhere", false},
        EnvironmentState{"ReplaceRefBase", "GIT_REPLACE_REF_BASE", "refs/elsewhere/", false},
        EnvironmentState{"RefParanoia", "GIT_REF_PARANOIA", "1", false},
        EnvironmentState{"TestSwitch", "GIT_TEST_SPLIT_INDEX", "1", false},
        EnvironmentState{"Trace2", "GIT_TRACE2", "0", false}),
    stateName<EnvironmentState>);

// ---------------------------------------------------------------------------
// The older remote files of "odd": git reads them for a remote that no
// config gives a URL, so they decide its branch list, or make it wait.

enum class OlderFile { Remotes, Branches };
enum class OlderContent { WellFormed, BadRefspec, Garbage, Empty, Folder, Link, Fifo };
enum class OlderUse { BranchOfItsOwn, Origin, Nobody };

struct OlderRemoteState {
  std::string name;
  OlderFile file{};
  OlderContent content{};
  OlderUse use{};
  bool linked = false;
};

void PrintTo(const OlderRemoteState& state, std::ostream* out) { *out << state.name; }

class OlderRemoteFileTest : public OtherRepositoryStates, public ::testing::WithParamInterface<OlderRemoteState> {
 protected:
  void makeFile(const OlderRemoteState& state) {
    const char* remote = state.use == OlderUse::BranchOfItsOwn ? "ghost"
                         : state.use == OlderUse::Origin       ? "origin"
                                                               : "unused";
    if (state.use == OlderUse::BranchOfItsOwn) {
      git(odd, {"config", "branch.side.remote", remote});
      git(odd, {"config", "branch.side.merge", "refs/heads/side"});
    }
    const bool remotes = state.file == OlderFile::Remotes;
    const std::string file = odd + "/.git/" + (remotes ? "remotes/" : "branches/") + remote;
    const std::string url = path("remotes/odd.git");
    fs::create_directories(fs::path(file).parent_path());
    switch (state.content) {
      case OlderContent::WellFormed:
        writeFile(file,
                  remotes ? "URL: " + url + "\nPull: refs/heads/side:refs/remotes/ghost/side\n" : url + "#side\n");
        break;
      case OlderContent::BadRefspec:
        writeFile(file,
                  remotes ? "URL: " + url + "\nPull: refs/heads/bad..x:refs/remotes/ghost/x\n" : url + "#bad..x\n");
        break;
      case OlderContent::Garbage: writeFile(file, remotes ? "garbage\n" : "#\n"); break;
      case OlderContent::Empty: writeFile(file, ""); break;
      case OlderContent::Folder: fs::create_directories(file); break;
      case OlderContent::Link:
        writeFile(path("elsewhere/remote"), "URL: " + url + "\n");
        fs::create_symlink(path("elsewhere/remote"), file);
        break;
      case OlderContent::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
    }
  }
};

TEST_P(OlderRemoteFileTest, RepliesAreGitsOrTheReaderGivesUp) {
  const OlderRemoteState& state = GetParam();
  makeWorkspace(state.linked);
  makeFile(state);
  // Whatever the file holds, the reader gives the repository up, whichever
  // of its folders it is asked about, and reads the requested one.
  const PlainRepositoryReader reader(env);
  ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
  EXPECT_TRUE(reader.read(app).ok());
  for (const std::string& folder : state.linked ? std::vector<std::string>{odd, path("w/odd-linked")}
                                                : std::vector<std::string>{odd}) {
    EXPECT_FALSE(reader.read(folder).ok()) << folder;
    EXPECT_FALSE(reader.readIdentity(folder).ok()) << folder;
  }
  // git would wait on a FIFO until the run's deadline.
  if (state.content != OlderContent::Fifo) expectGitsAnswer();
}

INSTANTIATE_TEST_SUITE_P(
    Generated, OlderRemoteFileTest,
    ::testing::ValuesIn(generate<OlderRemoteState>(
        Dimension<OlderRemoteState, OlderFile>{&OlderRemoteState::file,
                                               {{OlderFile::Remotes, "Remotes"}, {OlderFile::Branches, "Branches"}}},
        Dimension<OlderRemoteState, OlderContent>{&OlderRemoteState::content,
                                                  {{OlderContent::WellFormed, "WellFormed"},
                                                   {OlderContent::BadRefspec, "BadRefspec"},
                                                   {OlderContent::Garbage, "Garbage"},
                                                   {OlderContent::Empty, "Empty"},
                                                   {OlderContent::Folder, "Folder"},
                                                   {OlderContent::Link, "Link"},
                                                   {OlderContent::Fifo, "Fifo"}}},
        Dimension<OlderRemoteState, OlderUse>{&OlderRemoteState::use,
                                              {{OlderUse::BranchOfItsOwn, "ForABranch"},
                                               {OlderUse::Origin, "ForOrigin"},
                                               {OlderUse::Nobody, "ForNobody"}}},
        Dimension<OlderRemoteState, bool>{&OlderRemoteState::linked, {{true, "WithWorktree"}, {false, "Alone"}}})),
    stateName<OlderRemoteState>);

// ---------------------------------------------------------------------------
// Where the requested repository's remote "origin" is defined: to git, a
// remote that only the user's files or the environment define is none of the
// repository's ("No such remote"), and the cleanup action refuses a branch
// that tracks it. The list offers "done" exactly where git gives its remote
// one fetch and push URL, and then the cleanup action removes it.

enum class RemoteScope {
  Repository,
  Users,
  Xdg,
  System,
  IncludedByTheUsers,
  GlobalFileFromTheEnvironment,
  Environment,
  RemotesFile,
  BranchesFile,
  UrlInTheUsersFetchInTheRepository,
  UrlInBoth,
  Nowhere,
};
enum class PushDefinition { None, PushUrlInTheRepository, SamePushUrlInTheUsers, OtherPushUrlInTheUsers,
                            PushRewrittenByTheUsers, OlderRemoteFileToo };

struct RemoteState {
  std::string name;
  RemoteScope scope{};
  PushDefinition push{};
  bool linked = false;
};

void PrintTo(const RemoteState& state, std::ostream* out) { *out << state.name; }

class RemoteDefinitionTest : public ConfigStates, public ::testing::WithParamInterface<RemoteState> {
 protected:
  std::string url() const { return path("remotes/app.git"); }
  std::string other() const { return path("remotes/other.git"); }
  static std::string section(const std::string& body) { return "[remote \"origin\"]\n" + body; }
  std::string urlLine() const { return "\turl = " + url() + "\n"; }
  static std::string fetchLine() { return "\tfetch = +refs/heads/*:refs/remotes/origin/*\n"; }

  void define(RemoteScope scope) {
    if (scope == RemoteScope::Repository) return;
    git(app, {"config", "--remove-section", "remote.origin"});
    const std::string whole = section(urlLine() + fetchLine());
    switch (scope) {
      case RemoteScope::Repository:
      case RemoteScope::Nowhere: break;
      case RemoteScope::Users: append(globalFile(), whole); break;
      case RemoteScope::Xdg: append(home + "/.config/git/config", whole); break;
      case RemoteScope::System:
        writeFile(path("system.gitconfig"), whole);
        dropVariable("GIT_CONFIG_NOSYSTEM");
        setVariable("GIT_CONFIG_SYSTEM", path("system.gitconfig"));
        break;
      case RemoteScope::IncludedByTheUsers:
        writeFile(home + "/remote.inc", whole);
        append(globalFile(), "[include]\n\tpath = remote.inc\n");
        break;
      case RemoteScope::GlobalFileFromTheEnvironment: {
        writeFile(path("global.gitconfig"), testing::readFile(home + "/.gitconfig") + whole);
        setVariable("GIT_CONFIG_GLOBAL", path("global.gitconfig"));
        break;
      }
      case RemoteScope::Environment:
        setVariable("GIT_CONFIG_COUNT", "2");
        setVariable("GIT_CONFIG_KEY_0", "remote.origin.url");
        setVariable("GIT_CONFIG_VALUE_0", url());
        setVariable("GIT_CONFIG_KEY_1", "remote.origin.fetch");
        setVariable("GIT_CONFIG_VALUE_1", "+refs/heads/*:refs/remotes/origin/*");
        break;
      case RemoteScope::RemotesFile:
        writeFile(app + "/.git/remotes/origin", "URL: " + url() + "\nPull: +refs/heads/*:refs/remotes/origin/*\n");
        break;
      case RemoteScope::BranchesFile: writeFile(app + "/.git/branches/origin", url() + "#done\n"); break;
      case RemoteScope::UrlInTheUsersFetchInTheRepository:
        git(app, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
        append(globalFile(), section(urlLine()));
        break;
      case RemoteScope::UrlInBoth:
        git(app, {"config", "remote.origin.url", url()});
        git(app, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
        append(globalFile(), section(urlLine()));
        break;
    }
  }

  void define(PushDefinition push) {
    switch (push) {
      case PushDefinition::None: break;
      case PushDefinition::PushUrlInTheRepository: git(app, {"config", "remote.origin.pushurl", url()}); break;
      case PushDefinition::SamePushUrlInTheUsers: append(globalFile(), section("\tpushurl = " + url() + "\n")); break;
      case PushDefinition::OtherPushUrlInTheUsers:
        append(globalFile(), section("\tpushurl = " + other() + "\n"));
        break;
      case PushDefinition::PushRewrittenByTheUsers:
        append(globalFile(), "[url \"" + other() + "\"]\n\tpushInsteadOf = " + url() + "\n");
        break;
      case PushDefinition::OlderRemoteFileToo:
        writeFile(app + "/.git/remotes/origin", "URL: " + other() + "\nPull: +refs/heads/*:refs/remotes/origin/*\n");
        break;
    }
  }
};

TEST_P(RemoteDefinitionTest, TheListOffersTheBranchExactlyWhereGitGivesItsRemoteOneUrl) {
  const RemoteState& state = GetParam();
  const std::string where = state.linked ? path("w/app-done") : app;
  buildOnce(state.linked ? "remote-linked" : "remote-alone", [&] {
    publishedRepository("app");
    if (state.linked) {
      git(app, {"worktree", "add", "-q", "-b", "done", where, "main"});
    } else {
      git(app, {"branch", "done"});
    }
    git(app, {"push", "-q", "-u", "origin", "done"});
    // Another URL that holds the same branches, so that only the URLs differ.
    git(root, {"clone", "-q", "--bare", url(), other()});
    watch();
  });
  define(state.scope);
  define(state.push);

  // git's answer: the URLs the cleanup action checks, and the upstream it fetches.
  const bool oneUrl = gitGivesOneUrl(where, "origin");
  const Result<std::string> upstream = gitSays(where, {"for-each-ref", "--format=%(upstream)", "refs/heads/done"});
  const bool tracked = upstream && *upstream == "refs/remotes/origin/done";

  // The reader reads the repository unless the environment or an older
  // remote file defines a remote.
  const bool olderFile = state.scope == RemoteScope::RemotesFile || state.scope == RemoteScope::BranchesFile ||
                         state.push == PushDefinition::OlderRemoteFileToo;
  const PlainRepositoryReader reader(env);
  EXPECT_EQ(reader.enabled() && reader.read(where).ok(), state.scope != RemoteScope::Environment && !olderFile)
      << testing::readerSays(reader, where);

  const std::string listed = agreed(listRequest());
  const bool offers = offered(listed).count(where + " done") != 0;
  EXPECT_EQ(offers, oneUrl && tracked) << listed << "\none URL: " << oneUrl << ", tracked: " << tracked;
  if (!offers) return;
  const std::string cleaned = reply({"cleanup", "--config", config(), where, "done"}, true, env);
  EXPECT_EQ(errorOf(cleaned), std::nullopt) << cleaned;
}

INSTANTIATE_TEST_SUITE_P(
    Generated, RemoteDefinitionTest,
    ::testing::ValuesIn(generate<RemoteState>(
        Dimension<RemoteState, RemoteScope>{
            &RemoteState::scope,
            {{RemoteScope::Repository, "InTheRepository"},
             {RemoteScope::Users, "InTheUsers"},
             {RemoteScope::Xdg, "InTheXdgFile"},
             {RemoteScope::System, "InTheSystems"},
             {RemoteScope::IncludedByTheUsers, "IncludedByTheUsers"},
             {RemoteScope::GlobalFileFromTheEnvironment, "InTheGlobalFileOfTheEnvironment"},
             {RemoteScope::Environment, "InTheEnvironment"},
             {RemoteScope::RemotesFile, "InARemotesFile"},
             {RemoteScope::BranchesFile, "InABranchesFile"},
             {RemoteScope::UrlInTheUsersFetchInTheRepository, "UrlInTheUsersFetchInTheRepository"},
             {RemoteScope::UrlInBoth, "UrlInBoth"},
             {RemoteScope::Nowhere, "Nowhere"}}},
        Dimension<RemoteState, PushDefinition>{
            &RemoteState::push,
            {{PushDefinition::None, ""},
             {PushDefinition::PushUrlInTheRepository, "_PushUrlInTheRepository"},
             {PushDefinition::SamePushUrlInTheUsers, "_SamePushUrlInTheUsers"},
             {PushDefinition::OtherPushUrlInTheUsers, "_OtherPushUrlInTheUsers"},
             {PushDefinition::PushRewrittenByTheUsers, "_PushRewrittenByTheUsers"},
             {PushDefinition::OlderRemoteFileToo, "_OlderRemoteFileToo"}}},
        Dimension<RemoteState, bool>{&RemoteState::linked, {{false, "_BranchCheckedOutNowhere"},
                                                            {true, "_BranchInALinkedWorktree"}}})),
    stateName<RemoteState>);

// ---------------------------------------------------------------------------
// A file that the user's files include on a condition that one worktree of
// the requested repository meets, giving it settings of its own: each
// branch is offered exactly where git, in that branch's own folder, gives
// its remote one fetch and push URL.

enum class Condition { OnBranchA, GitdirOfA, GitdirOfAIgnoringCase, GitdirOfTheLinked, OnBranchMain, OnBranchGlob,
                       GitdirOfAll, HasTheRemotesUrl };
enum class IncludedSetting { OtherPushUrl, SamePushUrl, SecondUrl, UrlRewritten, PushRewritten, BranchesElsewhere,
                             BranchesTrackMain };

struct WorktreeState {
  std::string name;
  Condition condition{};
  IncludedSetting setting{};
  bool xdg = false;  // the include is in the XDG file, not ~/.gitconfig
};

void PrintTo(const WorktreeState& state, std::ostream* out) { *out << state.name; }

class WorktreeIncludeTest : public ConfigStates, public ::testing::WithParamInterface<WorktreeState> {
 protected:
  std::string condition(Condition c) const {
    std::string upper = app;
    for (char& letter : upper) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    switch (c) {
      case Condition::OnBranchA: return "onbranch:done-a";
      case Condition::GitdirOfA: return "gitdir:" + app + "/.git/worktrees/app-a";
      case Condition::GitdirOfAIgnoringCase: return "gitdir/i:" + upper + "/.git/worktrees/app-a";
      case Condition::GitdirOfTheLinked: return "gitdir:" + app + "/.git/";  // inside it: not the main worktree's
      case Condition::OnBranchMain: return "onbranch:main";
      case Condition::OnBranchGlob: return "onbranch:done-*";
      case Condition::GitdirOfAll: return "gitdir:" + root + "/**";
      case Condition::HasTheRemotesUrl: return "hasconfig:remote.*.url:" + path("remotes/app.git");
    }
    return "";
  }

  std::string setting(IncludedSetting s) const {
    const std::string url = path("remotes/app.git"), other = path("remotes/other.git");
    switch (s) {
      case IncludedSetting::OtherPushUrl: return "[remote \"origin\"]\n\tpushurl = " + other + "\n";
      case IncludedSetting::SamePushUrl: return "[remote \"origin\"]\n\tpushurl = " + url + "\n";
      case IncludedSetting::SecondUrl: return "[remote \"origin\"]\n\turl = " + other + "\n";
      case IncludedSetting::UrlRewritten: return "[url \"" + other + "\"]\n\tinsteadOf = " + url + "\n";
      case IncludedSetting::PushRewritten: return "[url \"" + other + "\"]\n\tpushInsteadOf = " + url + "\n";
      case IncludedSetting::BranchesElsewhere:
      case IncludedSetting::BranchesTrackMain: {
        const bool elsewhere = s == IncludedSetting::BranchesElsewhere;
        std::string text;
        for (const char* branch : {"done-a", "done-b", "done-n"}) {
          text += "[branch \"" + std::string(branch) + "\"]\n\t" +
                  (elsewhere ? "remote = elsewhere" : "merge = refs/heads/main") + "\n";
        }
        return text;
      }
    }
    return "";
  }
};

TEST_P(WorktreeIncludeTest, EachBranchIsOfferedWhereGitInItsOwnFolderGivesItsRemoteOneUrl) {
  const WorktreeState& state = GetParam();
  const std::map<std::string, std::string> folders = {
      {"done-a", path("w/app-a")}, {"done-b", path("w/app-b")}, {"done-n", app}};
  buildOnce("worktrees", [&] {
    publishedRepository("app");
    for (const auto& [branch, folder] : folders) {
      if (folder == app) {
        git(app, {"branch", branch});
      } else {
        git(app, {"worktree", "add", "-q", "-b", branch, folder, "main"});
      }
      git(app, {"push", "-q", "-u", "origin", branch});
    }
    watch();
  });
  writeFile(home + "/worktree.inc", setting(state.setting));
  append(state.xdg ? home + "/.config/git/config" : globalFile(),
         "[includeIf \"" + condition(state.condition) + "\"]\n\tpath = " + home + "/worktree.inc\n");

  // git's answer, branch by branch in its own folder: the remote it names and that remote's URLs.
  std::set<std::string> expected;
  for (const auto& [branch, folder] : folders) {
    const Result<std::string> remote = gitSays(folder, {"config", "--get", "branch." + branch + ".remote"});
    if (remote && gitGivesOneUrl(folder, *remote)) expected.insert(folder + " " + branch);
  }
  // The reader reads every worktree, unless a file included on a remote's
  // URL sets a remote's URL, which stops git.
  const PlainRepositoryReader reader(env);
  const bool urlOnAUrl = state.condition == Condition::HasTheRemotesUrl && state.setting == IncludedSetting::SecondUrl;
  for (const auto& [branch, folder] : folders) {
    EXPECT_EQ(reader.enabled() && reader.read(folder).ok(), !urlOnAUrl)
        << folder << ": " << testing::readerSays(reader, folder);
  }
  const std::string listed = agreed(listRequest());
  EXPECT_EQ(offered(listed), expected) << listed;

  // The scan: each worktree's upstream as git gives it there.
  const json scanned = json::parse(agreed({"scan", "--config", config()}));
  for (const json& entry : scanned["repositories"]) {
    const std::string branch = entry["branch"], folder = entry["path"];
    if (entry["not_checked_out"] == true || branch.empty()) continue;
    const Result<std::string> upstream =
        gitSays(folder, {"for-each-ref", "--format=%(upstream)", "refs/heads/" + branch});
    EXPECT_EQ(entry["upstream"], upstream ? *upstream : upstream.error().message) << folder;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Generated, WorktreeIncludeTest,
    ::testing::ValuesIn(generate<WorktreeState>(
        Dimension<WorktreeState, Condition>{&WorktreeState::condition,
                                            {{Condition::OnBranchA, "OnTheBranchOfA"},
                                             {Condition::GitdirOfA, "InTheGitFolderOfA"},
                                             {Condition::GitdirOfAIgnoringCase, "InTheGitFolderOfAInAnyCase"},
                                             {Condition::GitdirOfTheLinked, "InTheLinkedWorktreesGitFolders"},
                                             {Condition::OnBranchMain, "OnTheMainBranch"},
                                             {Condition::OnBranchGlob, "OnAnyFinishedBranch"},
                                             {Condition::GitdirOfAll, "InEveryGitFolder"},
                                             {Condition::HasTheRemotesUrl, "WithTheRemotesUrl"}}},
        Dimension<WorktreeState, IncludedSetting>{&WorktreeState::setting,
                                                  {{IncludedSetting::OtherPushUrl, "_OtherPushUrl"},
                                                   {IncludedSetting::SamePushUrl, "_SamePushUrl"},
                                                   {IncludedSetting::SecondUrl, "_SecondUrl"},
                                                   {IncludedSetting::UrlRewritten, "_UrlRewritten"},
                                                   {IncludedSetting::PushRewritten, "_PushRewritten"},
                                                   {IncludedSetting::BranchesElsewhere, "_BranchesElsewhere"},
                                                   {IncludedSetting::BranchesTrackMain, "_BranchesTrackMain"}}},
        Dimension<WorktreeState, bool>{&WorktreeState::xdg, {{false, "_ByTheUsers"}, {true, "_ByTheXdgFile"}}})),
    stateName<WorktreeState>);

// ---------------------------------------------------------------------------
// A branch of "odd" whose upstream is odd itself ("remote = ."): git's branch
// list looks its merge name up as a revision, so a mark such as "@{u}" reads
// other branches' settings and may stop git, and a name is tried at several
// places, where git waits on a FIFO. Symbolic refs among odd's loose refs
// are followed as the list resolves them. The reader reads odd only where
// that lookup is plain; every reply is git's, a prune's too.

// How odd's HEAD stands as its branch list runs.
enum class OddHead { OnOther, OnMain, Detached, Unborn };

class LocalUpstreamTest;

struct LocalUpstreamState {
  std::string name;
  std::function<void(LocalUpstreamTest&)> make;
  bool reads;                  // whether the reader reads odd
  bool waits = false;          // git's branch list in odd waits until the deadline
  OddHead head = OddHead::OnOther;
  std::optional<bool> readsIdentity = std::nullopt;  // where that differs for odd alone
  bool linked = false;
};

void PrintTo(const LocalUpstreamState& state, std::ostream* out) { *out << state.name; }

class LocalUpstreamTest : public OtherRepositoryStates, public ::testing::WithParamInterface<LocalUpstreamState> {
 public:
  // A file in odd's git folder, in place of what is there; "fifo" makes a FIFO.
  void put(const std::string& place, const std::string& content) {
    const std::string file = odd + "/.git/" + place;
    fs::remove(file);
    if (content != "fifo") return writeFile(file, content);
    fs::create_directories(fs::path(file).parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
  }
  // A link at `place` to a FIFO.
  void linkToAFifo(const std::string& place) {
    put("fifo", "fifo");
    fs::create_symlink(odd + "/.git/fifo", odd + "/.git/" + place);
  }
  void own(const std::string& text) { append(odd + "/.git/config", text); }
  void users(const std::string& text) { append(globalFile(), text); }
  // `text` in a file that the user's file includes under `condition`.
  void included(const std::string& condition, const std::string& text) {
    writeFile(home + "/local.inc", text);
    users("[includeIf \"" + condition + "\"]\n\tpath = local.inc\n");
  }
  std::string gitFolder() const { return odd + "/.git"; }
  // odd's branch "loc", its file written in `form`; with `merge`, tracking it in odd itself.
  void local(const std::optional<std::string>& merge = std::nullopt, const testing::RefFileForm* form = nullptr) {
    put("refs/heads/loc", form ? form->text(head) : head + "\n");
    if (merge) own("[branch \"loc\"]\n\tremote = .\n\tmerge = " + *merge + "\n");
  }
  // odd's branch "ff", a symbolic ref to `target`.
  void symbolic(const std::string& target) { put("refs/heads/ff", "ref: " + target + "\n"); }

  std::string head;  // odd's main
};

TEST_P(LocalUpstreamTest, TheReaderReadsOnlyWhereGitLooksUpPlainlyAndRepliesAreGits) {
  const LocalUpstreamState& state = GetParam();
  makeWorkspace(state.linked);
  head = testing::readFile(odd + "/.git/refs/heads/main");
  head.erase(head.find_last_not_of('\n') + 1);
  put("refs/heads/other", head + "\n");
  switch (state.head) {
    case OddHead::OnOther: put("HEAD", "ref: refs/heads/other\n"); break;
    case OddHead::OnMain: break;
    case OddHead::Detached: put("HEAD", head + "\n"); break;
    case OddHead::Unborn: put("HEAD", "ref: refs/heads/unborn\n"); break;
  }
  state.make(*this);
  if (HasFatalFailure()) return;

  const PlainRepositoryReader reader(env);
  ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
  EXPECT_TRUE(reader.read(app).ok()) << testing::readerSays(reader, app);
  EXPECT_EQ(reader.read(odd).ok(), state.reads) << testing::readerSays(reader, odd);
  if (state.linked) {
    const std::string linked = path("w/odd-linked");
    EXPECT_EQ(reader.read(linked).ok(), state.reads) << testing::readerSays(reader, linked);
  } else {
    EXPECT_EQ(reader.readIdentity(odd).ok(), state.readsIdentity.value_or(state.reads));
  }
  // git would wait until the run's deadline, with the reader off as on.
  if (state.waits) return;
  // Where the reader gives odd up, git is asked about it with the reader on
  // as off, whichever folder the reader was given: once is enough.
  if (state.linked && !state.reads) return;
  expectGitsAnswer();
  const std::string pruned = agreed({"prune-worktrees", "--config", config(), "--prune-token", "0", app, "main"});
  const std::optional<std::string> stop = gitStops(odd);
  EXPECT_EQ(errorOf(pruned), stop ? "resolve watched repositories: " + odd + ": " + *stop
                                  : "missing worktrees changed; review cleanup again")
      << pruned;
}

std::vector<LocalUpstreamState> localUpstreamStates() {
  using T = LocalUpstreamTest;
  const auto merge = [](const char* name) { return [name](T& t) { t.local(name); }; };
  const std::string localInc = "[branch \"loc\"]\n\tremote = .\n\tmerge = @{u}\n";
  std::vector<LocalUpstreamState> states = {
      // what users have
      {"PlainBranch", merge("refs/heads/main"), true},
      {"PlainBranchThatIsGone", merge("refs/heads/gone"), true},
      {"LocalRemoteReplacedByTheRepositorysLastValue",
       [](T& t) {
         t.local("@{u}");
         t.own("[branch \"loc\"]\n\tremote = origin\n");
       },
       true},
      // marks, read as revisions
      {"ShortName", merge("main"), false},
      {"Upstream", merge("@{u}"), false},
      {"UpstreamInFull", merge("@{upstream}"), false},
      {"UpstreamOfHead", merge("HEAD@{u}"), false},
      {"UpstreamOfAnotherBranch", merge("other@{u}"), false},
      {"UpstreamOfNoBranch", merge("nope@{u}"), false},
      {"UpstreamOfAFullName", merge("refs/heads/main@{u}"), false},
      {"UpstreamDetached", merge("@{u}"), false, false, OddHead::Detached},
      {"UpstreamUnborn", merge("@{u}"), false, false, OddHead::Unborn},
      {"UpstreamAfterAPlainBranch",
       [](T& t) {
         t.local("refs/heads/main");
         t.own("[branch \"loc\"]\n\tmerge = @{u}\n");
       },
       false},
      {"PushPushingNothing",
       [](T& t) {
         t.local("@{push}");
         t.users("[push]\n\tdefault = nothing\n");
       },
       false, false, OddHead::OnMain},
      {"PushToTheDefaultRemote",
       [](T& t) {
         t.local("@{push}");
         t.own("[remote]\n\tpushDefault = nowhere\n");
       },
       false, false, OddHead::OnMain},
      {"PushToTheBranchsRemote",
       [](T& t) {
         t.local("@{push}");
         t.own("[branch \"main\"]\n\tpushRemote = nowhere\n");
       },
       false, false, OddHead::OnMain},
      {"PushByTheRemotesRefspec",
       [](T& t) {
         t.local("@{push}");
         t.own("[remote \"origin\"]\n\tpush = refs/heads/main:refs/heads/elsewhere\n");
       },
       false, false, OddHead::OnMain},
      {"PreviousBranch", merge("@{-1}"), false},
      {"SymbolicBranch",
       [](T& t) {
         t.local("refs/heads/alias");
         t.put("refs/heads/alias", "ref: refs/heads/main\n");
       },
       false},
      // lookups that meet a FIFO
      {"ShortNameMeetsAFifoTag",
       [](T& t) {
         t.local("main");
         t.put("refs/tags/main", "fifo");
       },
       false, true},
      {"ShortNameMeetsAFifoRemoteHead",
       [](T& t) {
         t.local("main");
         t.put("refs/remotes/main/HEAD", "fifo");
       },
       false, true},
      {"PlainBranchMeetsAFifoTag",
       [](T& t) {
         t.local("refs/heads/main");
         t.put("refs/tags/refs/heads/main", "fifo");
       },
       false, true},
      {"PlainBranchMeetsAFile",
       [](T& t) {
         t.local("refs/heads/main");
         t.put("refs/remotes/refs/heads/main", t.head + "\n");
       },
       false},
      {"PreviousBranchMeetsAFifoReflog",
       [](T& t) {
         t.local("@{-1}");
         t.put("logs/HEAD", "fifo");
       },
       false, true},
      // the local upstream in the user's files
      {"InTheUsersFile",
       [](T& t) {
         t.local();
         t.users("[branch \"loc\"]\n\tremote = .\n\tmerge = @{u}\n");
       },
       false},
      {"RemoteInTheUsersFileMergeInTheRepositorys",
       [](T& t) {
         t.local();
         t.users("[branch \"loc\"]\n\tremote = .\n");
         t.own("[branch \"loc\"]\n\tmerge = @{u}\n");
       },
       false},
      {"PlainBranchInTheUsersFile",
       [](T& t) {
         t.local();
         t.users("[branch \"loc\"]\n\tremote = .\n\tmerge = refs/heads/main\n");
       },
       true},
      {"InTheUsersFileReplacedByTheRepositorys",
       [](T& t) {
         t.local();
         t.users("[branch \"loc\"]\n\tremote = .\n\tmerge = @{u}\n");
         t.own("[branch \"loc\"]\n\tremote = origin\n");
       },
       true},
      {"IncludedOnTheBranch",
       [localInc](T& t) {
         t.local();
         t.included("onbranch:other", localInc);
       },
       false},
      {"IncludedInTheGitFolder",
       [localInc](T& t) {
         t.local();
         t.included("gitdir:" + t.gitFolder(), localInc);
       },
       false},
      // symbolic loose refs, followed as the branch list resolves them
      {"SymbolicToAFifo",
       [](T& t) {
         t.symbolic("refs/tags/ff");
         t.put("refs/tags/ff", "fifo");
       },
       false, true},
      {"SymbolicToALinkToAFifo",
       [](T& t) {
         t.symbolic("refs/tags/ff");
         t.linkToAFifo("refs/tags/ff");
       },
       false, true},
      {"SymbolicWithoutASpaceToAFifo",
       [](T& t) {
         t.put("refs/heads/ff", "ref:refs/tags/ff\n");
         t.put("refs/tags/ff", "fifo");
       },
       false, true},
      {"TopLevelSymbolicToAFifo",
       [](T& t) {
         t.put("refs/zz", "ref: refs/tags/ff\n");
         t.put("refs/tags/ff", "fifo");
       },
       false, true},
      {"SymbolicToACommit",
       [](T& t) {
         t.symbolic("refs/tags/ff");
         t.put("refs/tags/ff", t.head + "\n");
       },
       true},
      {"SymbolicToNothing", [](T& t) { t.symbolic("refs/tags/ff"); }, true},
      {"SymbolicToABranch", [](T& t) { t.symbolic("refs/heads/main"); }, true},
      {"SymbolicToASymbolicRef",
       [](T& t) {
         t.symbolic("refs/tags/ff");
         t.put("refs/tags/ff", "ref: refs/heads/main\n");
       },
       false},
      {"SymbolicToAFolder",
       [](T& t) {
         t.symbolic("refs/tags/ff");
         t.put("refs/tags/ff/x", t.head + "\n");
       },
       false},
      {"SymbolicToAWorktreesOwnRef", [](T& t) { t.symbolic("refs/bisect/ff"); }, false},
      {"BrokenBranch", [](T& t) { t.put("refs/heads/broken", "garbage\n"); }, false, false, OddHead::OnOther, true},
      {"SymbolicToHead", [](T& t) { t.put("refs/heads/broken", "ref: HEAD\n"); }, false},
  };
  // The branch's file in a form git never writes: git lists the branch, and
  // stops at its upstream, exactly where it takes the file for the commit.
  for (const testing::RefFileForm& form : testing::refFileForms()) {
    const testing::RefFileForm* in = &form;
    states.push_back({std::string("UpstreamOfNoBranchFromA") + form.name + "File",
                      [in](T& t) { t.local("nope@{u}", in); }, false, false, OddHead::OnOther, !form.readByGit});
  }
  const testing::RefFileForm* noNewline = &testing::refFileForm("NoNewline");
  states.push_back({"PushPushingNothingFromANoNewlineFile",
                    [noNewline](T& t) {
                      t.local("@{push}", noNewline);
                      t.users("[push]\n\tdefault = nothing\n");
                    },
                    false, false, OddHead::OnMain});
  states.push_back({"PlainBranchMeetsAFifoTagFromANoNewlineFile",
                    [noNewline](T& t) {
                      t.local("refs/heads/main", noNewline);
                      t.put("refs/tags/refs/heads/main", "fifo");
                    },
                    false, true});
  std::vector<LocalUpstreamState> both;
  for (const bool linked : {false, true}) {
    for (LocalUpstreamState state : states) {
      state.linked = linked;
      state.name += linked ? "_WithWorktree" : "_Alone";
      both.push_back(std::move(state));
    }
  }
  return both;
}

INSTANTIATE_TEST_SUITE_P(Generated, LocalUpstreamTest, ::testing::ValuesIn(localUpstreamStates()),
                         stateName<LocalUpstreamState>);

// The action itself, where git's branch list in odd stops at a branch whose
// file git reads though it never writes it so: the cleanup of app's merged
// and pushed branch is refused with git's words, and the branch is kept.
class OddlyWrittenBranchTest : public OtherRepositoryStates {};

TEST_F(OddlyWrittenBranchTest, ACleanupOfAnotherRepositorysBranchIsRefusedWhereGitStops) {
  makeWorkspace(false);
  const std::string id = git(odd, {"rev-parse", "main"});
  git(odd, {"config", "branch.loc.remote", "."});
  append(globalFile(), "[push]\n\tdefault = nothing\n");
  const std::vector<std::string> cleanup = {"cleanup", "--config", config(), app, "done"};
  for (const testing::RefFileForm& form : testing::refFileForms()) {
    if (!form.readByGit) continue;
    writeFile(odd + "/.git/refs/heads/loc", form.text(id));
    for (const char* merge : {"nope@{u}", "@{push}"}) {
      SCOPED_TRACE(std::string(form.name) + " " + merge);
      git(odd, {"config", "branch.loc.merge", merge});
      const std::optional<std::string> stop = gitStops(odd);
      ASSERT_TRUE(stop.has_value()) << "git's branch list in odd answers";
      EXPECT_EQ(errorOf(agreed(cleanup)), "resolve watched repositories: " + odd + ": " + *stop);
      ASSERT_TRUE(gitSays(app, {"rev-parse", "--verify", "-q", "refs/heads/done"})) << "done was deleted";
    }
  }
}

}  // namespace
}  // namespace orvane::engine
