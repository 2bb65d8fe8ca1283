#!/usr/bin/env bash
# Builds one libFuzzer target in build-fuzz/ and runs it for SECONDS over its
# seed corpus (the fixtures, and ../shared/testdata when present).
#
#   scripts/fuzz.sh TARGET SECONDS [extra libFuzzer options...]
#   scripts/fuzz.sh --smoke SECONDS    every target, seeds only, no corpus kept
#
# TARGET: gsdml lng settings pargen network compile dcp. New inputs go to
# build-fuzz/corpus/TARGET, crashes to build-fuzz/artifacts/TARGET/.
#
# FUZZ_SANITIZERS=undefined builds without AddressSanitizer in
# build-fuzz-undefined/: the compile target runs about twice as fast there,
# for long runs; the default build (address,undefined) is the one to trust
# for memory errors.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SANITIZERS=${FUZZ_SANITIZERS:-address,undefined}
if [ "$SANITIZERS" = "address,undefined" ]; then
  BUILD=build-fuzz
else
  BUILD=build-fuzz-${SANITIZERS//,/-}
fi
TARGETS=(gsdml lng settings pargen network compile dcp archive)

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET|--smoke SECONDS [libFuzzer options]" >&2
  exit 2
fi
TARGET=$1
SECONDS_TO_RUN=$2
shift 2

configure() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    local launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    # -O1 with line tables only: quick to build, fast enough to run, and
    # sanitizer reports still name file and line.
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
      -DQUILDOR_FUZZ=ON -DQUILDOR_FUZZ_SANITIZERS="$SANITIZERS" -DQUILDOR_GUI=OFF -DQUILDOR_TESTS=OFF -DQUILDOR_BENCH=OFF "${launcher[@]}" >/dev/null
  fi
}

# Fills folder $2 with the seeds of target $1.
seeds() {
  local t=$1 dir=$2 shared="$ROOT/../shared/testdata"
  mkdir -p "$dir"
  case $t in
    gsdml)
      cp -n tests/fixtures/gsdml/*.xml tests/fixtures/network/*.xml tests/fixtures/image/golden/GSDML/*.xml "$dir"/
      if [ -d "$shared/gsdml" ]; then
        find "$shared/gsdml" -maxdepth 1 -iname '*.xml' -size -64k -exec cp -n {} "$dir"/ \;
      fi ;;
    lng) cp -n resources/LANGUAGE/*.lng "$dir"/ ;;
    settings) cp -n fuzz/seeds/settings/* "$dir"/ ;;
    pargen) cp -n tests/fixtures/image/golden/ParGen.xml "$dir"/ ;;
    network) cp -n tests/fixtures/image/golden/PROFINET_Master_Network.xml fuzz/seeds/network/* "$dir"/ ;;
    compile) cp -n fuzz/seeds/compile/* "$dir"/ ;;
    dcp) cp -n fuzz/seeds/dcp/* "$dir"/ ;;
    archive) cp -n fuzz/seeds/archive/* tests/fixtures/archive/*.zip "$dir"/ ;;
    *) echo "unknown target $t (one of: ${TARGETS[*]})" >&2; exit 2 ;;
  esac
}

configure
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "$TARGET" = "--smoke" ]; then
  cmake --build "$BUILD" -j2 --target $(printf 'fuzz_%s ' "${TARGETS[@]}")
  for t in "${TARGETS[@]}"; do
    work=$(mktemp -d)
    seeds "$t" "$work/seeds"
    mkdir -p "$work/new" "$BUILD/artifacts/$t"
    echo "== fuzz_$t: ${SECONDS_TO_RUN}s over $(ls "$work/seeds" | wc -l) seeds"
    status=0
    "$BUILD/bin/fuzz_$t" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$BUILD/artifacts/$t/" "$@" "$work/new" "$work/seeds" >"$work/log" 2>&1 || status=$?
    grep -aE '^(stat::number_of_executed_units|SUMMARY)' "$work/log" || true
    if [ "$status" -ne 0 ]; then
      tail -n 60 "$work/log" >&2
      echo "fuzz_$t failed (see $BUILD/artifacts/$t/)" >&2
      rm -rf "$work"
      exit 1
    fi
    rm -rf "$work"
  done
  exit 0
fi

cmake --build "$BUILD" -j2 --target "fuzz_$TARGET"
mkdir -p "$BUILD/corpus/$TARGET" "$BUILD/artifacts/$TARGET"
seeds "$TARGET" "$BUILD/corpus/$TARGET"
exec "$BUILD/bin/fuzz_$TARGET" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$BUILD/artifacts/$TARGET/" "$@" "$BUILD/corpus/$TARGET"
