#!/usr/bin/env bash
# Sets everything up, builds in Release and runs every test; then the engine's tests once more
# under AddressSanitizer and UndefinedBehaviorSanitizer (the engine is small and framework-free);
# then the programs whose tests cross threads (engine hand-over, network, processor, the window
# against the host's threads) under ThreadSanitizer; last, every fuzz target for 30 s on its seed
# corpus.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

installer_dependances
installer_dependances_essais
configurer_et_construire "$CONSTRUCTION" -DMARELO_TESTS=ON -DMARELO_BENCH=ON

# The browser test's Node packages, exactly as locked (never a browser download: it uses Debian's).
npm ci --prefix "$CONSTRUCTION/tests/page/navigateur" --no-audit --no-fund

# Windows are opened by some tests: give them a virtual display.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$CONSTRUCTION" --output-on-failure -j 2

ASAN_DIR="$CONSTRUCTION-asan"
configurer_et_construire "$ASAN_DIR" -DMARELO_ENGINE_ONLY=ON -DMARELO_BENCH=OFF -DMARELO_SANITIZER=address
ctest --test-dir "$ASAN_DIR" --output-on-failure -j 2

# Any report fails its test: the sanitizer's exit code replaces the program's.
TSAN_DIR="$CONSTRUCTION-tsan"
PROGRAMMES_TSAN=(marelo_tests_moteur marelo_tests_reseau marelo_tests_plugin marelo_tests_editeur_fils)
configurer_et_construire "$TSAN_DIR" -DMARELO_BENCH=OFF -DMARELO_SANITIZER=thread -- "${PROGRAMMES_TSAN[@]}"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$TSAN_DIR" --output-on-failure -j 2 \
    -L "^($(IFS='|'; echo "${PROGRAMMES_TSAN[*]}"))\$"

"$RACINE/scripts/fuzz.sh" 30
echo "== all tests passed"
