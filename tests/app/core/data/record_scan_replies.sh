#!/usr/bin/env bash
# Records the scan replies that the core tests decode, from the real engine:
#   tests/app/core/data/record_scan_replies.sh build/bin/orvane-engine
# It builds a small workspace in a fresh temporary folder (a repository with a
# diverged branch, a branch checked out nowhere, a detached and a dirty linked
# worktree, a vanished worktree; an empty repository; a broken ".git"), scans
# it and writes the replies here with the temporary root shown as /Users/dev.
set -euo pipefail

engine=$(realpath "$1")
data=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
root=$(realpath "$root")

export HOME="$root/home" GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_DATE="2026-01-01T00:00:00Z"
export GIT_COMMITTER_DATE="$GIT_AUTHOR_DATE"
mkdir -p "$HOME" "$root/src"
git config --global user.name "Orvane Test"
git config --global user.email "test@example.invalid"
git config --global init.defaultBranch main
quiet() { "$@" >/dev/null 2>&1; }

quiet git init --bare "$root/origin.git"
quiet git clone "$root/origin.git" "$root/src/app"
cd "$root/src/app"
echo one > notes.txt && git add notes.txt && quiet git commit -m "Start"
quiet git push -u origin main
quiet git branch old && quiet git push -u origin old
quiet git clone "$root/origin.git" "$root/other"
(cd "$root/other" && echo upstream > up.txt && git add up.txt && quiet git commit -m "Upstream" &&
 quiet git push origin main &&
 quiet git checkout old && for n in 1 2 3; do echo "$n" > "old$n.txt"; git add "old$n.txt";
 quiet git commit -m "Old $n"; done && quiet git push origin old)
quiet git fetch origin
mkdir docs && git mv notes.txt docs/notes.txt && quiet git commit -m "Move the notes"
echo "<b>" > page.html && git add page.html && quiet git commit -m "Add <b> tags & more"
quiet git worktree add "$root/src/app-feature" -b feature/login
echo draft > "$root/src/app-feature/draft.txt"
quiet git worktree add --detach "$root/src/app-detached" HEAD~1
quiet git worktree add "$root/src/app-gone" -b gone
rm -rf "$root/src/app-gone"
quiet git init "$root/src/fresh"
mkdir -p "$root/src/broken" && echo "gitdir: /nowhere" > "$root/src/broken/.git"

cat > "$root/config.json" <<JSON
{"watched_folders": ["$root/src"], "production_repos": ["$root/src/app"],
 "repo_safety": {"$root/src/app": {"publish": "always"}}}
JSON
record() {
  set +e
  "$engine" scan --config "$1" | sed "s#$root#/Users/dev#g" > "$data/$2"
  set -e
}
record "$root/config.json" scan_report_workspace.json
echo '{}' > "$root/empty.json"
record "$root/empty.json" scan_report_empty.json
