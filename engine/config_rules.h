#pragma once

// The variables that git reads as each command starts, or that the commands
// the file reader stands in for read, and how git checks each one's value.

#include <initializer_list>

namespace orvane::engine {

enum class ValueKind {
  Text,          // a text that must be given: git stops at a key written alone
  Path,          // a text, with "~" only as "~/" and no "%(prefix)/"
  Boolean,       // none at all, "", true, false, yes, no, on, off (in any case), an integer
  Choice,        // one of the listed words, exactly
  BooleanOr,     // a boolean or one of the listed words
  Integer,       // a decimal integer within the rule's bounds
  Size,          // a decimal count of bytes, with "k", "m" or "g" after it
  Abbrev,        // core.abbrev: an integer within the rule's bounds, "auto" or a false boolean
  Refspec,       // a fetch or push refspec of plain ref names
  Whitespace,    // core.whitespace: rules that git does not find contradictory
  OneCharacter,  // core.commentChar: one byte, or "auto"
  Never,         // not vouched for with any value
};

// A variable, written "section.key" or "section.subsection.key" in lower case
// but for the subsection; "*" stands for any key, or any subsection but an
// empty one.
struct ConfigRule {
  const char* name;
  ValueKind kind;
  std::initializer_list<const char*> words = {};
  long low = 0;
  long high = 0;
};

inline constexpr long kMaxInteger = 999999999;

// Every variable that git reads as each command starts, or that the commands
// the reader stands in for read (the identity, the worktree list, the branch
// list with its upstreams and a remote's HEAD), with its value checked as git
// checks it: the key sweep of the tests finds them with the installed git.
// No other variable can change those answers or stop those commands, whatever
// its value, in whatever section: the commands that read them run through
// git itself. A listed variable of a value not vouched for makes the reader
// give up, which only costs git's time.
inline const ConfigRule kReadByGit[] = {
    // core, read as every command starts
    {"core.filemode", ValueKind::Boolean},
    {"core.logallrefupdates", ValueKind::BooleanOr, {"always"}},
    {"core.precomposeunicode", ValueKind::Boolean},
    {"core.prefersymlinkrefs", ValueKind::Boolean},
    {"core.symlinks", ValueKind::Boolean},
    {"core.autocrlf", ValueKind::BooleanOr, {"input"}},
    {"core.safecrlf", ValueKind::BooleanOr, {"warn"}},
    {"core.checkroundtripencoding", ValueKind::Text},
    {"core.quotepath", ValueKind::Boolean},
    {"core.trustctime", ValueKind::Boolean},
    {"core.checkstat", ValueKind::Text},  // any other word than git's two is taken for the default
    {"core.editor", ValueKind::Text},
    {"core.askpass", ValueKind::Text},
    {"core.notesref", ValueKind::Text},
    {"core.excludesfile", ValueKind::Path},
    {"core.attributesfile", ValueKind::Path},
    {"core.hookspath", ValueKind::Path},
    {"core.whitespace", ValueKind::Whitespace},
    {"core.untrackedcache", ValueKind::Text},  // any other word keeps the cache as it is
    {"core.preloadindex", ValueKind::Boolean},
    {"core.commitgraph", ValueKind::Boolean},
    {"core.multipackindex", ValueKind::Boolean},
    {"core.usereplacerefs", ValueKind::Boolean},
    {"core.compression", ValueKind::Integer, {}, -1, 9},
    {"core.loosecompression", ValueKind::Integer, {}, -1, 9},
    {"core.bigfilethreshold", ValueKind::Size},
    {"core.packedgitlimit", ValueKind::Size},
    {"core.packedgitwindowsize", ValueKind::Size},
    {"core.deltabasecachelimit", ValueKind::Size},
    {"core.createobject", ValueKind::Choice, {"rename", "link"}},
    {"core.disambiguate", ValueKind::Choice, {"none", "commit", "committish", "tree", "treeish", "blob"}},
    {"core.fsync", ValueKind::Text},
    {"core.fsyncmethod", ValueKind::Text},
    {"core.fsyncobjectfiles", ValueKind::Boolean},
    {"core.ignorestat", ValueKind::Boolean},
    {"core.warnambiguousrefs", ValueKind::Boolean},
    {"core.abbrev", ValueKind::Abbrev, {}, 4, 40},
    {"core.commentchar", ValueKind::OneCharacter},
    {"core.sparsecheckout", ValueKind::Boolean},
    {"core.sparsecheckoutcone", ValueKind::Boolean},
    {"core.protecthfs", ValueKind::Boolean},
    {"core.protectntfs", ValueKind::Boolean},
    // who commits, and other settings of every command
    {"user.name", ValueKind::Text},
    {"user.email", ValueKind::Text},
    {"user.useconfigonly", ValueKind::Boolean},
    {"author.name", ValueKind::Text},
    {"author.email", ValueKind::Text},
    {"committer.name", ValueKind::Text},
    {"committer.email", ValueKind::Text},
    {"i18n.commitencoding", ValueKind::Text},
    {"i18n.logoutputencoding", ValueKind::Text},
    {"branch.autosetupmerge", ValueKind::BooleanOr, {"always", "inherit", "simple"}},
    {"branch.autosetuprebase", ValueKind::Choice, {"never", "local", "remote", "always"}},
    {"push.default", ValueKind::Choice, {"nothing", "matching", "simple", "upstream", "tracking", "current"}},
    {"mailmap.file", ValueKind::Path},
    {"mailmap.blob", ValueKind::Text},
    {"advice.*", ValueKind::Boolean},
    {"color.advice", ValueKind::BooleanOr, {"always", "never", "auto"}},
    {"color.advice.hint", ValueKind::Never},  // a colour, which git stops at when it cannot parse it
    {"color.pager", ValueKind::Boolean},
    {"pager.color", ValueKind::Boolean},
    {"pack.compression", ValueKind::Integer, {}, -1, 9},
    {"pack.packsizelimit", ValueKind::Size},
    // the repository's settings, read where a command first looks at objects
    {"pack.usesparse", ValueKind::Boolean},
    {"gc.writecommitgraph", ValueKind::Boolean},
    {"fetch.writecommitgraph", ValueKind::Boolean},
    {"fetch.negotiationalgorithm", ValueKind::Choice, {"consecutive", "default", "noop", "skipping"}},
    {"feature.experimental", ValueKind::Boolean},
    {"feature.manyfiles", ValueKind::Boolean},
    {"commitgraph.generationversion", ValueKind::Integer, {}, -kMaxInteger, kMaxInteger},
    {"commitgraph.readchangedpaths", ValueKind::Boolean},
    {"index.version", ValueKind::Integer, {}, -kMaxInteger, kMaxInteger},
    {"index.sparse", ValueKind::Boolean},
    {"sparse.expectfilesoutsideofpatterns", ValueKind::Boolean},
    {"worktree.guessremote", ValueKind::Boolean},
    // branches and remotes, read for the upstreams of the branch list
    {"branch.*.remote", ValueKind::Text},
    {"branch.*.pushremote", ValueKind::Text},
    {"branch.*.merge", ValueKind::Text},
    {"remote.pushdefault", ValueKind::Text},
    {"remote.*.url", ValueKind::Text},
    {"remote.*.pushurl", ValueKind::Text},
    {"remote.*.fetch", ValueKind::Refspec},
    {"remote.*.push", ValueKind::Refspec},
    {"remote.*.mirror", ValueKind::Boolean},
    {"remote.*.skipdefaultupdate", ValueKind::Boolean},
    {"remote.*.skipfetchall", ValueKind::Boolean},
    {"remote.*.prune", ValueKind::Boolean},
    {"remote.*.prunetags", ValueKind::Boolean},
    {"remote.*.receivepack", ValueKind::Text},
    {"remote.*.uploadpack", ValueKind::Text},
    {"remote.*.tagopt", ValueKind::Text},
    {"remote.*.proxy", ValueKind::Text},
    {"remote.*.proxyauthmethod", ValueKind::Text},
    {"remote.*.vcs", ValueKind::Text},
    {"url.*.insteadof", ValueKind::Text},
    {"url.*.pushinsteadof", ValueKind::Text},
    // "die" stops git wherever a remote it reads holds a password.
    {"transfer.credentialsinurl", ValueKind::Choice, {"allow", "warn"}},
};

// Read by git as it starts, from the system's and the user's files only:
// where it is written alone, git 2.39 crashes.
inline const ConfigRule kReadFromTheUsersFiles[] = {{"trace2.*", ValueKind::Never}};

// The user's files may include others; what they bring in is read too.
inline const ConfigRule kIncludePath{"include.path", ValueKind::Path};

}  // namespace orvane::engine
