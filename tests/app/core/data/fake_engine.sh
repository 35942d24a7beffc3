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
stop() {
  if [ "$(cut -d' ' -f5 /proc/$$/stat)" = $$ ]; then kill -KILL 0; fi
  kill -KILL $(jobs -p)
  exit 143
}
trap stop TERM
# The shell's own notices (such as "Terminated" for a child it waited for)
# would join the output; only what the steps write reaches it, through 3.
exec 3>&2 2>/dev/null
verb=$1
# Runs may start side by side (a settings check beside a refresh): the lock
# gives each its own numbers.
exec 4>"$dir/lock"
flock 4
n=$(($(ls "$dir" | grep -c '^run-') + 1))
: > "$dir/run-$n"
k=$(($(cat "$dir/claimed.$verb" 2>/dev/null || echo 0) + 1))
echo "$k" > "$dir/claimed.$verb"
flock -u 4
printf '%s' "${PATH-<unset>}" > "$dir/path-$n"
if IFS= read -r -t 1 -n 1 _; then echo data; elif (($? > 128)); then echo open; else echo eof; fi > "$dir/stdin-$n"
echo $$ >> "$dir/pids"
printf '%s\n' "$@" > "$dir/args-$n.tmp" && mv "$dir/args-$n.tmp" "$dir/call-$n"
# Counted once its call is on record, so a run that is counted can be read.
flock 4
if (($(cat "$dir/count.$verb" 2>/dev/null || echo 0) < k)); then echo "$k" > "$dir/count.$verb"; fi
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
    sleep) sleep "$arg" & wait $! ;;
    exit) exit "$arg" ;;
    hang)
      sleep 60 &
      # Go on only once the background child runs sleep itself: a signal that
      # reached it while it was still a copy of this shell could be lost.
      for _ in $(seq 500); do [ "$(cat /proc/$!/comm 2>/dev/null)" = sleep ] && break; done
      echo $! >> "$dir/pids" ;;
    wait) wait ;;
    await) for _ in $(seq 1200); do [ -e "$dir/$arg" ] && break; sleep 0.1 & wait $!; done ;;
    kill) kill -KILL $$ ;;
    keep-config) cp "$3" "$dir/config-seen" 2>&3 && cp "$3" "$dir/config-seen-$n" 2>&3 ;;
  esac
done < "$steps"
