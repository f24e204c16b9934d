#!/usr/bin/env bash
# Builds one fuzz target natively (clang, libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer), writes its seed corpus with the project's own writers, replays the corpus and
# then fuzzes for a bounded time. A finding (crash, sanitizer report, failed check, hang,
# runaway memory) fails the run and leaves the input beside the log.
#   fuzz/run.sh TARGET SECONDS [BUILD_DIR]      e.g. fuzz/run.sh dgx_container 30
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
target=$1
seconds=${2:-30}
build=${3:-${BUILD_DIR:-$root/build}}
out=$build/fuzz/$target
mkdir -p "$out"

extra=()
inc=(-I"$here/targets" -I"$here/stub" -I"$root/platform/include" -I"$root/platform/base")
case "$target" in
  dgx_container) src=("$root/platform/draw/dgx_container.cpp"); inc+=(-I"$root/platform/draw") ;;
  dgx_document)  src=("$root/platform/draw/"dgx_{container,codec,lz,blocks}.cpp); inc+=(-I"$root/platform/draw"); extra=(-max_len=65536) ;;
  csv)           src=("$root/shell/csv.cpp" "$here/stub/native_base.cpp"); inc+=(-I"$root/shell") ;;
  envline)       src=("$root/shell/envline.cpp" "$root/platform/base/strcopy.cpp"); inc+=(-I"$root/shell") ;;
  regs)          src=("$root/platform/base/regs.cpp" "$root/platform/base/strcopy.cpp" "$here/stub/native_base.cpp") ;;
  tone)          src=("$root/colour/hwtone.cpp" "$root/platform/base/strcopy.cpp" "$here/stub/native_base.cpp" "$here/stub/native_hueway.cpp"); inc+=(-I"$root/colour") ;;
  lut)           src=("$root/colour/hwlut.cpp" "$root/colour/hwfail.cpp" "$root/platform/base/strcopy.cpp" "$here/stub/native_base.cpp")
                 inc+=(-I"$root/colour")
                 extra=(-max_len=8192) ;;
  icc)           src=("$root/colour/hwicc.cpp" "$root/colour/hwiccsave.cpp" "$root/colour/hwfail.cpp" "$here/stub/native_base.cpp")
                 inc+=(-I"$root/colour")
                 extra=(-max_len=16384) ;;
  fnx)           src=("$root/platform/draw/fnxface.cpp" "$root/document/fnxfile.cpp" "$root/platform/base/strcopy.cpp"); inc+=(-I"$root/platform/draw" -I"$root/document")
                 extra=(-max_len=131072) ;;
  twain)         src=("$root/platform/scanbridge/dibread.cpp"); inc+=(-I"$root/platform/scanbridge")
                 extra=(-max_len=65536) ;;
  eps)           src=("$root/platform/draw/eps_paths.cpp" "$root/platform/draw/eps_bytes.cpp" "$root/platform/draw/eps_wmf.cpp" "$here/stub/native_base.cpp")
                 inc+=(-I"$root/platform/draw")
                 extra=(-max_len=16384) ;;
  psx)           src=("$root/platform/draw/pdev_job.cpp" "$root/platform/draw/pdev_layout.cpp" "$root/platform/draw/"dgx_{container,codec,lz,blocks}.cpp); inc+=(-I"$root/platform/draw")
                 extra=(-max_len=131072) ;;
  calib)         src=("$root/colour/hwcalib.cpp" "$root/colour/hwfail.cpp" "$root/platform/base/strcopy.cpp" "$here/stub/native_base.cpp")
                 inc+=(-I"$root/colour") ;;
  amt)           src=("$root/colour/hwcmykread.cpp" "$root/colour/hwfail.cpp" "$root/platform/base/strcopy.cpp" "$here/stub/native_base.cpp")
                 inc+=(-I"$root/colour")
                 extra=(-max_len=4096) ;;
  envfile)       src=("$root/shell/envparse.cpp" "$root/shell/envline.cpp" "$root/shell/csv.cpp" "$root/platform/base/strcopy.cpp"
                      "$here/stub/native_base.cpp" "$here/stub/native_lists.cpp"); inc+=(-I"$root/shell") ;;
  listfiles)     src=("$root/shell/listparse.cpp" "$root/shell/envline.cpp" "$root/shell/csv.cpp" "$root/platform/base/strcopy.cpp"
                      "$here/stub/native_base.cpp"); inc+=(-I"$root/shell") ;;
  wizards)       src=("$root/shell/wizlist.cpp" "$root/platform/base/regs.cpp" "$root/platform/base/strcopy.cpp" "$here/stub/native_base.cpp")
                 inc+=(-I"$root/shell") ;;
  striprunner)   src=("$root/striprunner/srparse.cpp" "$root/platform/base/regs.cpp" "$root/platform/base/strcopy.cpp" "$here/stub/native_base.cpp")
                 inc+=(-I"$root/striprunner") ;;
  fontlist)      src=("$root/document/fontlistparse.cpp" "$root/platform/base/strcopy.cpp"); inc+=(-I"$root/document" -I"$root/platform/draw")
                 extra=(-max_len=8192) ;;
  *) echo "fuzz: no target $target" >&2; exit 2 ;;
esac
for cc in clang++ clang++-14; do command -v "$cc" >/dev/null && break; done
command -v "$cc" >/dev/null || { echo "fuzz: clang++ missing (scripts/setup.sh installs it)" >&2; exit 1; }

flags=(-std=c++17 -g -O1 -fno-omit-frame-pointer -Wall -Wextra -fsanitize=address,undefined -fno-sanitize-recover=all)
"$cc" "${flags[@]}" -fsanitize=fuzzer "${inc[@]}" "$here/targets/$target.cpp" "${src[@]}" -o "$out/fuzzer"
"$cc" "${flags[@]}" -DKV_FUZZ_SEEDS "${inc[@]}" "$here/targets/$target.cpp" "${src[@]}" -o "$out/seeder"

rm -rf "$out/seeds" "$out/corpus"
mkdir -p "$out/seeds" "$out/corpus"
# Seeds of some targets are files of the installed layout, which the cross build makes.
KV_FUZZ_LAYOUT=${KV_FUZZ_LAYOUT:-$build/dist} "$out/seeder" "$out/seeds" >/dev/null ||
  { echo "fuzz $target: its seed writer wrote no seed (is the layout in ${KV_FUZZ_LAYOUT:-$build/dist} built?)" >&2; exit 1; }
seeds=$(ls "$out/seeds" | wc -l)

opts=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$out/finding-" -print_final_stats=1 "${extra[@]}")
# The corpus replayed: every seed once.
if ! "$out/fuzzer" "${opts[@]}" -runs=0 "$out/seeds" >"$out/replay.log" 2>&1; then
  tail -n 40 "$out/replay.log"
  echo "fuzz $target: FINDING while replaying the seed corpus (log $out/replay.log)"
  exit 1
fi
cp "$out/seeds/"* "$out/corpus/"
if ! "$out/fuzzer" "${opts[@]}" -max_total_time="$seconds" "$out/corpus" >"$out/run.log" 2>&1; then
  tail -n 40 "$out/run.log"
  echo "fuzz $target: FINDING (input and log in $out)"
  exit 1
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/run.log" | tail -n 1)
kept=$(ls "$out/corpus" | wc -l)
line="fuzz $target: ${runs:-?} runs in ${seconds} s, $seeds seeds replayed, corpus $kept, no finding"
echo "$line" | tee "$out/summary.txt"
