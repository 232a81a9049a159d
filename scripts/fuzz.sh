#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz (build them first: cmake --preset fuzz && cmake --build --preset fuzz)
# from seeds made from the tests' fixtures. Each run is bounded by a number of executions; a crash, a leak or
# a broken invariant stops the script with the failing input saved in build/fuzz/artifacts/.
#
#   scripts/fuzz.sh                 the short run CI makes (about a minute in all)
#   FUZZ_RUNS=5000000 scripts/fuzz.sh json audio_file     longer runs of some targets
#   FUZZ_SECONDS=600 scripts/fuzz.sh state_chunk          a time limit in place of a run count
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
[ -d "$build/fuzz" ] || { echo "fuzz: no fuzz build in $build (cmake --preset fuzz && cmake --build --preset fuzz)" >&2; exit 1; }

python3 "$root/tools/make_fuzz_seeds.py" --out-dir "$build/seeds" >/dev/null
mkdir -p "$build/corpus" "$build/artifacts"

# Executions per target for the CI run, sized to a few seconds each; the slower readers get fewer.
# The readers of files on disk (settings, legacy_bank) write and sync files on every execution.
declare -A default_runs=(
  [json]=50000 [base64]=50000 [csv]=30000 [zip]=20000 [aes]=20000 [audio_file]=40000
  [program]=30000 [midi_bindings]=15000 [state_chunk]=2500 [settings]=300 [legacy_bank]=600
  [neural_model]=20000 [image]=20000 [client_reply]=20000 [session_file]=300 [pack_info]=1000
  [resource_archive]=500 [cabinet_config]=3000 [cabinet_archive]=5000 [pack_install]=300 [trainer_audio]=500
)
# Inputs are at most 8 KiB, but a trainer pair needs over 9 s of audio to be accepted at all.
declare -A max_len=([trainer_audio]=262144)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(json base64 csv zip aes audio_file neural_model program legacy_bank midi_bindings
                                     settings state_chunk image client_reply session_file pack_info resource_archive
                                     cabinet_config cabinet_archive pack_install trainer_audio)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

passed=0
for name in "${targets[@]}"; do
  exe=$build/fuzz/ferrox_${name}_fuzzer
  [ -x "$exe" ] || { echo "fuzz: $exe is not built" >&2; exit 1; }
  mkdir -p "$build/corpus/$name" "$build/seeds/$name"
  if [ -n "${FUZZ_SECONDS:-}" ]; then
    limit=(-max_total_time="$FUZZ_SECONDS")
  else
    limit=(-runs="${FUZZ_RUNS:-${default_runs[$name]:-20000}}")
  fi
  start=$(date +%s)
  # New inputs go to corpus/ (kept between runs, git-ignored); seeds/ is read only.
  if ! "$exe" "${limit[@]}" -timeout=20 -rss_limit_mb=4096 -max_len="${max_len[$name]:-8192}" -print_final_stats=0 \
       -artifact_prefix="$build/artifacts/${name}-" "$build/corpus/$name" "$build/seeds/$name" \
       >"$build/artifacts/$name.log" 2>&1; then
    tail -n 40 "$build/artifacts/$name.log" >&2
    echo "fuzz: $name failed; see $build/artifacts/" >&2
    exit 1
  fi
  echo "fuzz: $name passed ($(( $(date +%s) - start )) s)"
  passed=$((passed + 1))
done
echo "fuzz: ${passed} passed, 0 failed"
