#!/bin/sh
# The build keeps the flags a user gives it: its own release flags are only a
# default, and a build for debugging compiles the tests with debug information.
# Usage: build_flags_test.sh SOURCE_DIR GENERATOR
set -eu
source_dir=$1
generator=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The compile command of the first source whose path holds the given text,
# from a configured build's database.
command_of() {
  python3 - "$1/compile_commands.json" "$2" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1])):
    if sys.argv[2] in entry["file"]:
        print(entry["command"])
        break
PY
}

configure() {
  build=$1
  shift
  cmake -S "$source_dir" -B "$build" -G "$generator" "$@" >"$build.log" 2>&1 ||
    { cat "$build.log" >&2; fail "cmake $* did not configure"; }
}

configure "$work/release" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
engine=$(command_of "$work/release" /engine/main.cpp)
case "$engine" in
  *" -O1 "*) ;;
  *) fail "the engine is not built with the given release flags: $engine" ;;
esac
case "$engine" in
  *" -O2 "*) fail "the engine's command overrides the given release flags: $engine" ;;
esac

configure "$work/debug" -DCMAKE_BUILD_TYPE=Debug
# Test programs compile their files in batches, so any file of one will do.
test_source=$(command_of "$work/debug" /tests/app/core/)
case "$test_source" in
  *" -g "*) ;;
  *) fail "a test of a debug build has no debug information: $test_source" ;;
esac
case "$test_source" in
  *"-g0"*) fail "a test of a debug build drops its debug information: $test_source" ;;
esac
echo "ok"
