#!/bin/bash
# Stands in for orvane-engine in the client's tests. Each run records its
# arguments (one per line) in $FAKE_ENGINE_DIR/call-N (N counts the runs from
# 1), its PATH in path-N and whether standard input was at end of file in
# stdin-N, then follows the first steps file that exists of
# steps.VERB.K (the K-th run of VERB), steps.VERB and steps:
#   out FILE      print FILE as it is       err FILE        the same on standard error
#   sleep SECONDS pause
#   exit STATUS   end with STATUS
#   hang          start a long sleep in the background
#   wait          wait for what runs in the background
#   kill          end by SIGKILL
#   keep-config   copy the file named by the third argument to config-seen,
#                 and to config-seen-N
#   await NAME    wait until the test has made the file NAME (at most 120 s)
# Without "exit" the run ends with status 0.
dir=${FAKE_ENGINE_DIR:?}
# Stopped, it ends with everything it started, as the engine does. SIGTERM to
# its group is not enough: bash holds the signal back while it forks, and a
# child forked just then can miss it. The launcher gives each run a process
# group of its own, which holds exactly what the run started.
# Nothing here or below forks a command substitution: bash runs the trap only
# once the substitution it reads has ended, and a copy of the shell that
# missed the signal can keep it from ending for good.
stop() {
  local stat
  read -r stat < /proc/$$/stat
  # "pid (name) state ppid pgrp ...", where the name may hold spaces.
  local -a fields=(${stat##*) })
  if [ "${fields[2]}" = $$ ]; then kill -KILL 0; fi
  ((${#children[@]})) && kill -KILL "${children[@]}"
  exit 143
}
children=()
trap stop TERM
# The shell's own notices (such as "Terminated" for a child it waited for)
# would join the output; only what the steps write reaches it, through 3.
exec 3>&2 2>/dev/null
verb=$1
# Runs may start side by side (a settings check beside a refresh): the lock
# gives each its own numbers.
exec 4>"$dir/lock"
flock 4
shopt -s nullglob
runs=("$dir"/run-*)
n=$((${#runs[@]} + 1))
: > "$dir/run-$n"
k=0
read -r k < "$dir/claimed.$verb"
k=$((k + 1))
echo "$k" > "$dir/claimed.$verb"
flock -u 4
printf '%s' "${PATH-<unset>}" > "$dir/path-$n"
if IFS= read -r -t 1 -n 1 _; then echo data; elif (($? > 128)); then echo open; else echo eof; fi > "$dir/stdin-$n"
echo $$ >> "$dir/pids"
printf '%s\n' "$@" > "$dir/args-$n.tmp" && mv "$dir/args-$n.tmp" "$dir/call-$n"
# Counted once its call is on record, so a run that is counted can be read.
flock 4
counted=0
read -r counted < "$dir/count.$verb"
if ((counted < k)); then echo "$k" > "$dir/count.$verb"; fi
flock -u 4
exec 4>&-
steps=$dir/steps
for candidate in "$dir/steps.$verb.$k" "$dir/steps.$verb"; do
  if [ -e "$candidate" ]; then steps=$candidate; break; fi
done
[ -e "$steps" ] || exit 0
while read -r step arg; do
  case $step in
    out) cat "$dir/$arg" 2>&3 ;;
    err) cat "$dir/$arg" >&3 2>&3 ;;
    # In the background, so that a stop signal ends the wait at once.
    sleep) sleep "$arg" & children+=($!); wait $! ;;
    exit) exit "$arg" ;;
    hang)
      # A copy of this shell that misses the signal is ended with the group.
      sleep 60 &
      children+=($!)
      echo $! >> "$dir/pids" ;;
    wait) wait ;;
    await) for _ in {1..1200}; do [ -e "$dir/$arg" ] && break; sleep 0.1 & children+=($!); wait $!; done ;;
    kill) kill -KILL $$ ;;
    keep-config) cp "$3" "$dir/config-seen" 2>&3 && cp "$3" "$dir/config-seen-$n" 2>&3 ;;
  esac
done < "$steps"
