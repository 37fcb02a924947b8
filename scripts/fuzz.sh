#!/usr/bin/env bash
# A bounded libFuzzer run of one fuzz target of fuzz/ (clang, ASan and UBSan).
# Usage: scripts/fuzz.sh [TARGET] [SECONDS] [LIBFUZZER OPTIONS...]
#   TARGET   store-read (default), store-write or store-diff: the folder of its seed corpus
#   SECONDS  how long to run, 60 by default
# New inputs collect in build/fuzz/corpus/TARGET, a failing input lands in
# build/fuzz/artifacts/TARGET/ and the whole output in build/fuzz/TARGET.log. The targets keep
# their scratch files under $TMPDIR, which this script points at a tmpfs when there is one:
# on disk the write target runs several times slower, since every write is flushed.
set -euo pipefail
cd "$(dirname "$0")/.."

target=store-read
case "${1:-}" in
  store-read | store-write | store-diff) target="$1"; shift ;;
  '' | [0-9]*) ;;
  *) echo "unknown target '$1': store-read, store-write or store-diff" >&2; exit 2 ;;
esac
seconds="${1:-60}"
[ $# -gt 0 ] && shift
binary="build/fuzz/fuzz/${target//-/_}_fuzzer"

scripts/setup.sh
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMIDROP_FUZZ=ON -DLUMIDROP_SANITIZE=ON -DLUMIDROP_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "$(basename "$binary")"

scratch_parent=""
for candidate in /dev/shm "${XDG_RUNTIME_DIR:-}"; do
  if [ -n "$candidate" ] && [ -d "$candidate" ] && [ -w "$candidate" ] &&
     [ "$(stat -f -c %T "$candidate")" = tmpfs ]; then
    scratch_parent="$candidate"
    break
  fi
done
if [ -n "$scratch_parent" ]; then
  TMPDIR="$(mktemp -d "$scratch_parent/lumidrop-fuzz.XXXXXX")"
else
  echo "No tmpfs found: scratch files go to disk, which is much slower." >&2
  TMPDIR="$(mktemp -d)"
fi
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
echo "Scratch files in $TMPDIR"

seeds=("fuzz/corpus/$target")
# Every document the reader meets is worth a second opinion.
[ "$target" = store-diff ] && seeds+=(fuzz/corpus/store-read)
mkdir -p "build/fuzz/corpus/$target" "build/fuzz/artifacts/$target"
# -detect_leaks=0: the store keeps one parser per thread, which libFuzzer's count of mallocs
# and frees for each input takes for a leak and checks the whole heap over; LeakSanitizer still
# reports any real leak when the run ends. libFuzzer's malloc hook, gone with that count, was
# also what caught a single allocation past its memory limit (2 GiB), so ASan does that now.
# -reload=0: nothing else adds to a target's corpus folder during a run, and looking it over
# again every second took two stats of each of its thousands of files.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_allocation_size_mb=2048"
"$binary" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 -detect_leaks=0 -reload=0 \
  -artifact_prefix="build/fuzz/artifacts/$target/" "$@" \
  "build/fuzz/corpus/$target" "${seeds[@]}" 2>&1 | tee "build/fuzz/$target.log"
