#!/usr/bin/env bash
# Set-up, build, and the whole test suite: once optimised, once under
# AddressSanitizer + UndefinedBehaviorSanitizer; the playback tests also
# under ThreadSanitizer. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

jobs=$(nproc)
run_suite() {
    local dir=$1; shift
    cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$root/$dir" -j "$jobs"
    ctest --test-dir "$root/$dir" --output-on-failure -j "$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRELTA_SANITIZE=ON -DMIRELTA_BENCH=OFF

# Playback under ThreadSanitizer: the user-interface thread, the player's
# worker thread and the audio output's thread share the play state. Saving
# hands what it writes to a thread of its own, loading walks long files on
# one, peaks are decoded on one and loudness is measured on several. Only
# the playback, saving, scanning, peaks and loudness tests are built and run
# here.
tsan=build-tsan
cmake -S "$root" -B "$root/$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELTA_TSAN=ON \
    -DMIRELTA_BENCH=OFF -DMIRELTA_GUI=OFF >/dev/null
cmake --build "$root/$tsan" -j "$jobs" --target play_tests play_sdl_tests save_tests engine_tests peaks_tests loudness_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$root/$tsan" --output-on-failure -j "$jobs" -R '^(Playback|PlayerReadStart|PlayStress|SdlDiskOutput|Save|SaveOracles|MpegStream|PeaksOracle|PeakWorker)\.|^LoudnessMeasure\.(SameFiguresEveryTimeWhateverTheThreads|SilenceHasNoLoudnessAndCancelStops)$'

# The view playing while its window works, under ThreadSanitizer: Qt itself is
# not instrumented, so only this one test, whose threads other than the
# window's never touch Qt, is built with the editor's libraries, and what
# Qt's own threads do is left out (tests/view/tsan-qt.supp).
tsan_gui=build-tsan-gui
cmake -S "$root" -B "$root/$tsan_gui" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELTA_TSAN=ON \
    -DMIRELTA_BENCH=OFF >/dev/null
cmake --build "$root/$tsan_gui" -j "$jobs" --target view_stress_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/view/tsan-qt.supp" \
    ctest --test-dir "$root/$tsan_gui" --output-on-failure -j "$jobs" -R '^ViewPlayStress\.'
