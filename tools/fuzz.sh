#!/bin/sh
# Runs one fuzzer of a fuzz build for a number of seconds and prints one line of what it did:
#   sh tools/fuzz.sh BUILD_DIR NAME SECONDS
# New inputs go to BUILD_DIR/corpus/NAME (the seeds in fuzz/corpus/NAME stay as they are),
# inputs that crash to BUILD_DIR/crashes/, the whole output to BUILD_DIR/logs/NAME.log.
set -eu
build="$1" name="$2" seconds="$3"
mkdir -p "$build/corpus/$name" "$build/crashes" "$build/logs"
log="$build/logs/$name.log"
# A fuzzer may have a dictionary of its language's words, fuzz/NAME.dict.
dict=""
[ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
# The pack reader is fed texts up to the largest pack it reads, where its bounds lie. An input
# that takes it longer than 6 s is a finding: the slowest good pack (1 MiB, 500 questions of
# 100 answers each) takes 2.8 s in this build, while composing a run of 40,000 combining marks,
# which the reader refuses unread, took 9 s without the sanitizers.
max_len=""
timeout=10
case "$name" in pack | gift | aiken | csv) max_len="-max_len=1048576" timeout=6 ;; esac
status=0
# shellcheck disable=SC2086
"$build/fuzz/fuzz_$name" $dict $max_len -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$build/crashes/$name-" "$build/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
stat() { sed -n "s/^stat::$1: *//p" "$log"; }
inputs=$(ls "$build/corpus/$name" | wc -l)
if [ "$status" -eq 0 ]; then
  echo "fuzz $name: $(stat number_of_executed_units) runs in $seconds s, $(stat average_exec_per_sec) a second, $inputs new inputs, no finding"
else
  echo "fuzz $name: FAILED (status $status); the input is in $build/crashes/, the output in $log:"
  grep -E "ERROR|runtime error|fuzz check failed|SUMMARY|Test unit written|^ *#[0-9]+ " "$log" | head -40
  exit 1
fi
