// Generated states of the refs that a scan, a cleanup list and an action's
// check of the watched repositories rest on: chains of symbolic refs behind a
// remote's HEAD, entries of a refs folder that git's branch list reads on its
// way (FIFOs among them) and ref files written in forms git never writes,
// and names in packed-refs that git finds dangerous.
// Each state is asked of the engine with its file reader on and off, and of
// git itself through the commands the engine's checks stand for.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/plain_repository.h"
#include "tests/engine/golden_workspace.h"
#include "tests/engine/reader_verdict.h"
#include "tests/engine/ref_file_forms.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// --- The families ----------------------------------------------------------

// refs/remotes/<remote>/HEAD -> c1 -> ... -> the end: `length` symbolic refs,
// HEAD included, the one `at` written in `form`, which git reads as well.
enum class ChainEnd {
  RemoteBranch,        // the remote's main, a loose ref
  PackedRemoteBranch,  // the same, packed
  CandidateBranch,     // the remote's branch of a branch the list may offer
  OlderCommit,         // a remote branch behind every local branch
  MissingBranch,
  LocalBranch,
  Tag,
  OtherRemote,         // the other remote's main
  WorktreeOwnRef,      // refs/worktree/default: the remote's main, in w/app-main its done
};
enum class LinkForm { Plain, NoSpace, Crlf, NoNewline, LinkNamingTheRef, LinkToTheFile };
enum class OddAt { Head, Middle, Tip };

struct Chain {
  std::string remote;
  int length;
  ChainEnd end;
  LinkForm form = LinkForm::Plain;
  OddAt at = OddAt::Head;
  const testing::RefFileForm* endForm = nullptr;  // how the file at the end is written, if not as git writes it
};

// One entry of the other repository's refs folder at `place`.
enum class EntryKind {
  Fifo,
  LinkToFifo,
  LinkToRefFile,
  LinkToFolder,
  CommitFile,
  GarbageFile,
  EmptyFile,
  BigFile,
  FolderWithFifo,
  OddlyWrittenCommit,
};

struct RefsEntry {
  EntryKind kind;
  std::string place;  // relative to the git folder
  bool linked;        // the other repository keeps a linked worktree
  const testing::RefFileForm* form = nullptr;  // for an oddly written commit
};

// One more line in packed-refs.
enum class PackedIn { OtherLinked, OtherAlone, Requested };

struct PackedName {
  std::string name;
  PackedIn in;
  bool peeled;         // a peeled line follows it
  bool header;         // the file starts with git's header ("sorted")
  bool branchesLoose;  // the branches stay loose files, none packed
};

using Variation = std::variant<Chain, RefsEntry, PackedName>;

struct RefState {
  std::string name;
  Variation variation;
  bool reads = true;  // whether the file reader reads the repository the state changes
};

void PrintTo(const RefState& state, std::ostream* out) { *out << state.name; }

std::string testName(std::string text) {
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

const char* endName(ChainEnd end) {
  constexpr const char* names[] = {"RemoteBranch", "PackedRemoteBranch", "CandidateBranch", "OlderCommit",
                                   "MissingBranch", "LocalBranch", "Tag", "OtherRemote", "WorktreeOwnRef"};
  return names[static_cast<int>(end)];
}

const char* formName(LinkForm form) {
  constexpr const char* names[] = {"Plain", "NoSpace", "Crlf", "NoNewline", "LinkNamingTheRef", "LinkToTheFile"};
  return names[static_cast<int>(form)];
}

const char* kindName(EntryKind kind) {
  constexpr const char* names[] = {"Fifo",        "LinkToFifo", "LinkToRefFile", "LinkToFolder",   "CommitFile",
                                   "GarbageFile", "EmptyFile",  "BigFile",       "FolderWithFifo", "OddlyWrittenCommit"};
  return names[static_cast<int>(kind)];
}

std::vector<RefState> chainStates() {
  std::vector<RefState> states;
  const auto add = [&](const Chain& c) {
    std::string name = "Chain_" + c.remote + "_" + std::to_string(c.length) + "_" + endName(c.end);
    if (c.form != LinkForm::Plain) {
      const char* at = c.at == OddAt::Head ? "_AtHead" : c.at == OddAt::Tip ? "_AtTip" : "_InTheMiddle";
      name += std::string("_") + formName(c.form) + at;
    }
    if (c.endForm != nullptr) name += std::string("_Written") + c.endForm->name;
    // The reader reads no remote's refs.
    states.push_back(RefState{name, c, true});
  };
  // Every length on both remotes, up to past git's depth.
  for (const char* remote : {"origin", "mirror"}) {
    for (int length = 1; length <= 6; ++length) {
      for (int end = 0; end <= static_cast<int>(ChainEnd::WorktreeOwnRef); ++end) {
        add(Chain{remote, length, static_cast<ChainEnd>(end)});
      }
    }
  }
  // Each other form of a link at the head, the tip and in between.
  int turn = 0;
  for (LinkForm form : {LinkForm::NoSpace, LinkForm::Crlf, LinkForm::NoNewline, LinkForm::LinkNamingTheRef,
                        LinkForm::LinkToTheFile}) {
    for (int length = 1; length <= 4; ++length) {
      for (OddAt at : {OddAt::Head, OddAt::Middle, OddAt::Tip}) {
        if ((length == 1 && at != OddAt::Head) || (length < 3 && at == OddAt::Middle)) continue;
        for (ChainEnd end : {ChainEnd::RemoteBranch, ChainEnd::LocalBranch, ChainEnd::CandidateBranch}) {
          add(Chain{turn++ % 2 == 0 ? "origin" : "mirror", length, end, form, at});
        }
      }
    }
  }
  // The remote's branch at the end written in each form git never writes,
  // behind one link or two.
  for (const testing::RefFileForm& form : testing::refFileForms()) {
    const int length = 1 + turn % 2;
    add(Chain{turn++ % 2 == 0 ? "origin" : "mirror", length, ChainEnd::RemoteBranch, LinkForm::Plain, OddAt::Head,
              &form});
  }
  return states;
}

// Whether git's branch list reads the entry at `place` (relative to the git
// folder): every file directly in refs/ on its way to refs/heads/, and all
// of refs/heads/, except hidden names and lock files.
bool branchListReads(const std::string& place) {
  const std::string name = fs::path(place).filename().string();
  if (name.starts_with(".") || name.ends_with(".lock")) return false;
  return fs::path(place).parent_path() == "refs" || place.starts_with("refs/heads/");
}

// The reader reads the files directly in refs/ (each must be a small regular
// file) and every branch (each a commit id as git reads one, or a plain
// symbolic ref), nothing else of refs/.
bool readerReads(const RefsEntry& e) {
  const bool topLevel = fs::path(e.place).parent_path() == "refs";
  if (!topLevel && !e.place.starts_with("refs/heads/")) return true;
  switch (e.kind) {
    case EntryKind::CommitFile: return true;
    case EntryKind::OddlyWrittenCommit: return topLevel || e.form->readByGit;
    case EntryKind::GarbageFile:
    case EntryKind::EmptyFile:
    case EntryKind::FolderWithFifo: return topLevel;
    default: return false;  // a FIFO, a link or a big file
  }
}

std::vector<RefState> entryStates() {
  std::vector<RefState> states;
  for (bool linked : {true, false}) {
    for (const char* place : {"refs/stash", "refs/zz", "refs/.hidden", "refs/x.lock", "refs/tags/t",
                              "refs/remotes/origin/f", "refs/heads/f", "refs/heads/sub/f"}) {
      for (int kind = 0; kind <= static_cast<int>(EntryKind::FolderWithFifo); ++kind) {
        const RefsEntry entry{static_cast<EntryKind>(kind), place, linked};
        states.push_back(RefState{testName(std::string("Entry_") + kindName(entry.kind) + "_" + place +
                                           (linked ? "" : "_Alone")),
                                  entry, readerReads(entry)});
      }
      // A commit in each form git never writes, where git's branch list
      // reads it: one file directly in refs/ stands for all.
      if (!branchListReads(place) || std::string(place) == "refs/zz") continue;
      for (const testing::RefFileForm& form : testing::refFileForms()) {
        const RefsEntry entry{EntryKind::OddlyWrittenCommit, place, linked, &form};
        states.push_back(RefState{testName(std::string("Entry_Commit") + form.name + "_" + place +
                                           (linked ? "" : "_Alone")),
                                  entry, readerReads(entry)});
      }
    }
  }
  return states;
}

std::vector<RefState> packedStates() {
  std::vector<RefState> states;
  // Where the name sorts: before the branches, among them, just after them
  // (twice), among the remote's branches, after everything.
  const char* prefixes[] = {"refs/a/", "refs/heads/", "refs/i/", "refs/remotes/", "refs/remotes/origin/", "refs/zz/"};
  const char* forms[] = {"../../x", "./x", "/x", "x/", "x/../y", "a b", "x.lock", "x"};
  const char* where[] = {"OtherLinked", "OtherAlone", "Requested"};
  for (int in = 0; in < 3; ++in) {
    for (int p = 0; p < 6; ++p) {
      for (int f = 0; f < 8; ++f) {
        const int bits = (f + 3 * p + in) % 8;
        const PackedName packed{std::string(prefixes[p]) + forms[f], static_cast<PackedIn>(in), (bits & 1) != 0,
                                (bits & 2) == 0, (bits & 4) != 0};
        std::string name = std::string("Packed_") + where[in] + "_" + packed.name;
        if (packed.peeled) name += "_Peeled";
        if (!packed.header) name += "_NoHeader";
        if (packed.branchesLoose) name += "_BranchesLoose";
        // Of the names, only a plain one is read.
        states.push_back(RefState{testName(name), packed, std::string(forms[f]) == "x"});
      }
    }
  }
  return states;
}

std::vector<RefState> generatedStates() {
  std::vector<RefState> states = chainStates();
  for (auto family : {entryStates, packedStates}) {
    for (RefState& state : family()) states.push_back(std::move(state));
  }
  return states;
}

std::string errorReply(const std::string& message) {
  json reply;
  reply["error"] = message;
  return reply.dump() + "\n";
}

// --- The fixture -------------------------------------------------------------

// app, the requested repository: its main worktree on "home" (no upstream),
// "main" in the linked worktree w/app-main, and "done" and "done-m" checked
// out nowhere, tracked on the remotes origin and mirror; all of them merged
// and pushed, as the refs of the last fetch show. Nothing here needs the
// remote itself, so the refs and the configuration are written as a clone,
// a push and a fetch would leave them. odd, another watched repository,
// where a state needs it.
class GeneratedRefStateTest : public testing::GoldenWorkspace, public ::testing::WithParamInterface<RefState> {
 protected:
  struct Record {
    std::string path;
    std::string branch;
    std::string remote;
  };

  void SetUp() override {
    app = path("w/app");
    // odd, where the state needs it, is built with the rest and copied too.
    const std::optional<bool> other = otherRepository(GetParam().variation);
    buildOnce(!other ? "refs" : *other ? "refs-other-linked" : "refs-other-alone", [&] {
      build();
      if (other) makeOther(*other);
    });
    if (other) odd = path("w/odd");
    std::ifstream(path("older")) >> older;
  }

  // Whether the state needs odd, and odd with a linked worktree.
  static std::optional<bool> otherRepository(const Variation& variation) {
    if (const auto* entry = std::get_if<RefsEntry>(&variation)) return entry->linked;
    const auto* packed = std::get_if<PackedName>(&variation);
    if (packed && packed->in != PackedIn::Requested) return packed->in == PackedIn::OtherLinked;
    return std::nullopt;
  }

  void build() {
    makeBare("remotes/app.git");
    makeRepo("w/app");
    writeFile(path("older"), git(app, {"rev-parse", "HEAD"}));
    const std::string head = commit(app, "second.txt", "2\n", "Second");
    std::ofstream(app + "/.git/config", std::ios::app)
        << remote("origin") << remote("mirror") << branch("main", "origin") << branch("done", "origin")
        << branch("done-m", "mirror");
    for (const char* ref : {"refs/heads/done", "refs/heads/done-m", "refs/tags/v1", "refs/remotes/origin/main",
                            "refs/remotes/origin/done", "refs/remotes/mirror/main", "refs/remotes/mirror/done-m"}) {
      writeFile(app + "/.git/" + ref, head + "\n");
    }
    for (const char* name : {"origin", "mirror"}) {
      writeFile(app + "/.git/refs/remotes/" + std::string(name) + "/HEAD",
                "ref: refs/remotes/" + std::string(name) + "/main\n");
    }
    git(app, {"checkout", "-q", "-b", "home"});
    git(app, {"worktree", "add", "-q", path("w/app-main"), "main"});
    writeFile(path("config.json"), "{\"watched_folders\":[\"" + path("w") + "\"]}");
  }

  std::string remote(const std::string& name) const {
    return "[remote \"" + name + "\"]\n\turl = " + path("remotes/app.git") + "\n\tfetch = +refs/heads/*:refs/remotes/" +
           name + "/*\n";
  }

  static std::string branch(const std::string& name, const std::string& remote) {
    return "[branch \"" + name + "\"]\n\tremote = " + remote + "\n\tmerge = refs/heads/" + name + "\n";
  }

  void makeOther(bool linked) {
    odd = makeRepo("w/odd");
    writeFile(odd + "/.git/refs/heads/side", git(odd, {"rev-parse", "HEAD"}) + "\n");
    if (linked) git(odd, {"worktree", "add", "-q", "-b", "linked", path("w/odd-linked")});
  }

  void make(const Chain& c) {
    const std::string gitDir = app + "/.git/";
    const std::string tracking = "refs/remotes/" + c.remote + "/";
    if (c.end == ChainEnd::PackedRemoteBranch) git(app, {"pack-refs", "--all"});
    std::string end = tracking + "main";
    if (c.end == ChainEnd::CandidateBranch) end = tracking + (c.remote == "origin" ? "done" : "done-m");
    if (c.end == ChainEnd::OlderCommit) {
      end = tracking + "old";
      writeFile(gitDir + end, older + "\n");
    }
    if (c.endForm != nullptr) writeFile(gitDir + end, c.endForm->text(testing::readFile(gitDir + end).substr(0, 40)));
    if (c.end == ChainEnd::MissingBranch) end = tracking + "gone";
    if (c.end == ChainEnd::LocalBranch) end = "refs/heads/main";
    if (c.end == ChainEnd::Tag) end = "refs/tags/v1";
    if (c.end == ChainEnd::OtherRemote) {
      end = std::string("refs/remotes/") + (c.remote == "origin" ? "mirror" : "origin") + "/main";
    }
    if (c.end == ChainEnd::WorktreeOwnRef) {
      end = "refs/worktree/default";
      writeFile(gitDir + end, "ref: " + tracking + "main\n");
      writeFile(gitDir + "worktrees/app-main/" + end, "ref: " + tracking + "done\n");
    }
    std::vector<std::string> names{tracking + "HEAD"};
    for (int i = 1; i < c.length; ++i) names.push_back(tracking + "c" + std::to_string(i));
    names.push_back(end);
    const int oddLink = c.at == OddAt::Head ? 0 : c.at == OddAt::Tip ? c.length - 1 : c.length / 2;
    for (int i = 0; i < c.length; ++i) {
      const std::string file = gitDir + names[i];
      const std::string& target = names[i + 1];
      fs::remove(file);
      fs::create_directories(fs::path(file).parent_path());
      const LinkForm form = i == oddLink ? c.form : LinkForm::Plain;
      if (form == LinkForm::LinkNamingTheRef) {
        fs::create_symlink(target, file);
      } else if (form == LinkForm::LinkToTheFile) {
        fs::create_symlink(fs::path(gitDir + target).lexically_relative(fs::path(file).parent_path()), file);
      } else {
        const char* ending = form == LinkForm::Crlf ? "\r\n" : form == LinkForm::NoNewline ? "" : "\n";
        writeFile(file, std::string(form == LinkForm::NoSpace ? "ref:" : "ref: ") + target + ending);
      }
    }
  }

  // True when git's branch list in odd would wait on a FIFO.
  bool make(const RefsEntry& e) {
    const std::string gitDir = odd + "/.git/";
    const std::string file = gitDir + e.place;
    fs::create_directories(fs::path(file).parent_path());
    const std::string fifo = gitDir + "fifo";
    const std::string id = git(odd, {"rev-parse", "main"});
    switch (e.kind) {
      case EntryKind::Fifo: EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
      case EntryKind::LinkToFifo:
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        fs::create_symlink(fifo, file);
        break;
      case EntryKind::LinkToRefFile: fs::create_symlink(gitDir + "refs/heads/main", file); break;
      case EntryKind::LinkToFolder: fs::create_directory_symlink(gitDir + "refs/tags", file); break;
      case EntryKind::CommitFile: writeFile(file, id + "\n"); break;
      case EntryKind::OddlyWrittenCommit: writeFile(file, e.form->text(id)); break;
      case EntryKind::GarbageFile: writeFile(file, "garbage\n"); break;
      case EntryKind::EmptyFile: writeFile(file, ""); break;
      case EntryKind::BigFile: writeFile(file, id + "\n" + std::string(5000, ' ')); break;
      case EntryKind::FolderWithFifo:
        fs::create_directories(file);
        EXPECT_EQ(::mkfifo((file + "/fifo").c_str(), 0600), 0);
        break;
    }
    if (e.kind == EntryKind::Fifo || e.kind == EntryKind::LinkToFifo) return branchListReads(e.place);
    return e.kind == EntryKind::FolderWithFifo && branchListReads(e.place + "/fifo");
  }

  void make(const PackedName& p) {
    std::string repo = app;
    if (p.in != PackedIn::Requested) repo = odd;
    git(repo, {"pack-refs", "--all"});
    const std::string file = repo + "/.git/packed-refs";
    std::ifstream in(file);
    std::map<std::string, std::string> records;  // name -> its lines, in git's (byte) order
    std::string line, last;
    while (std::getline(in, line)) {
      if (line.starts_with("#")) continue;
      if (line.starts_with("^")) {
        records[last] += line + "\n";
        continue;
      }
      last = line.substr(41);
      records[last] = line + "\n";
    }
    const std::string id = git(repo, {"rev-parse", "main"});
    if (p.branchesLoose) {
      for (auto it = records.begin(); it != records.end();) {
        if (!it->first.starts_with("refs/heads/")) {
          ++it;
          continue;
        }
        writeFile(repo + "/.git/" + it->first, it->second.substr(0, 40) + "\n");
        it = records.erase(it);
      }
    }
    records[p.name] = id + " " + p.name + "\n" + (p.peeled ? "^" + id + "\n" : "");
    std::string text = p.header ? "# pack-refs with: peeled fully-peeled sorted \n" : "";
    for (const auto& record : records) text += record.second;
    writeFile(file, text);
  }

  Result<std::string> ask(const std::string& dir, const std::vector<std::string>& args) {
    return runner.run(Deadline::after(kRunDeadline), dir, args);
  }

  // What git says the list and the action's check come to: the first
  // watched repository whose branch list fails, or the records whose remote
  // HEAD leads to another branch of the remote that holds their head.
  struct Told {
    std::optional<std::pair<std::string, std::string>> failure;  // folder, git's message
    std::vector<std::pair<std::string, std::string>> offered;    // path, branch
  };

  Told askGit() {
    Told told;
    for (const std::string& repo : {app, odd}) {
      if (repo.empty()) continue;
      auto listed = ask(repo, {"for-each-ref", "--format=%(refname)", "refs/heads/"});
      if (!listed) {
        told.failure = {repo, listed.error().message};
        return told;
      }
    }
    const Record records[] = {
        {app, "done", "origin"}, {app, "done-m", "mirror"}, {path("w/app-main"), "main", "origin"}};
    for (const Record& r : records) {
      const std::string prefix = "refs/remotes/" + r.remote + "/";
      auto tracking = ask(r.path, {"symbolic-ref", "--quiet", prefix + "HEAD"});
      if (!tracking || !tracking->starts_with(prefix) || tracking->substr(prefix.size()) == r.branch) continue;
      auto commit = ask(r.path, {"rev-parse", "--verify", *tracking});
      if (!commit) continue;
      if (ask(r.path, {"merge-base", "--is-ancestor", "refs/heads/" + r.branch, *commit})) {
        told.offered.emplace_back(r.path, r.branch);
      }
    }
    return told;
  }

  std::string app, odd, older;
};

TEST_P(GeneratedRefStateTest, RepliesAreTheSameWithTheFileReaderOnAndOffAndAgreeWithGit) {
  const Variation& variation = GetParam().variation;
  const auto* packed = std::get_if<PackedName>(&variation);
  bool gitWaits = false;
  bool scanReached = true;  // the scan reads no remote's HEAD
  if (const auto* chain = std::get_if<Chain>(&variation)) {
    make(*chain);
    scanReached = false;
  } else if (const auto* entry = std::get_if<RefsEntry>(&variation)) {
    gitWaits = make(*entry);
  } else {
    make(std::get<PackedName>(variation));
  }
  if (HasFatalFailure()) return;

  {
    const std::string changed = std::holds_alternative<Chain>(variation) || (packed && packed->in == PackedIn::Requested)
                                    ? app
                                    : odd;
    const PlainRepositoryReader reader(counter.environment());
    ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
    EXPECT_EQ(reader.read(changed).ok(), GetParam().reads) << "whether the reader reads " << changed;
  }

  if (gitWaits) {
    // git would wait until the run's deadline: the reader must give up, so
    // that the engine asks git there exactly as with the reader off.
    const PlainRepositoryReader reader(environment());
    ASSERT_TRUE(reader.enabled()) << testing::readerRefusal(reader);
    EXPECT_FALSE(reader.read(odd)) << "the reader answered for " << odd;
    EXPECT_FALSE(reader.readIdentity(odd)) << "the reader answered the identity of " << odd;
    if (fs::exists(path("w/odd-linked"))) {
      EXPECT_FALSE(reader.read(path("w/odd-linked")));
    }
    return;
  }

  const std::string config = path("config.json");
  const std::vector<std::string> list = {"cleanup-list", "--config", config, app, "home"};
  const std::vector<std::string> action = {"rewrite", "--config", config, app, "home"};
  const std::string listed = reply(list, true, environment());
  EXPECT_EQ(listed, reply(list, false, environment()));
  const std::string acted = reply(action, true, environment());
  EXPECT_EQ(acted, reply(action, false, environment()));
  std::string scanned;
  if (scanReached) {
    scanned = reply({"scan", "--config", config}, true, environment());
    EXPECT_EQ(scanned, reply({"scan", "--config", config}, false, environment()));
  }

  const Told told = askGit();
  if (told.failure) {
    const auto& [folder, message] = *told.failure;
    EXPECT_EQ(listed, errorReply(message));
    EXPECT_EQ(acted, errorReply("resolve watched repositories: " + folder + ": " + message));
    if (scanReached) {
      const json errors = json::parse(scanned).at("errors");
      EXPECT_NE(std::find(errors.begin(), errors.end(), json{{"path", folder}, {"error", message}}), errors.end())
          << scanned;
    }
    return;
  }
  EXPECT_EQ(acted, "{\"error\":\"rewrite is disabled in safety settings\"}\n");
  std::vector<std::pair<std::string, std::string>> offered;
  const json candidates = json::parse(listed, nullptr, false);
  ASSERT_TRUE(candidates.is_array()) << listed;
  for (const json& candidate : candidates) offered.emplace_back(candidate.at("path"), candidate.at("branch"));
  EXPECT_EQ(offered, told.offered) << listed;
}

INSTANTIATE_TEST_SUITE_P(Generated, GeneratedRefStateTest, ::testing::ValuesIn(generatedStates()),
                         [](const ::testing::TestParamInfo<RefState>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::engine
