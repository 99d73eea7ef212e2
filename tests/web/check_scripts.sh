#!/usr/bin/env bash
# TypeScript's checker over the page's scripts, which are JavaScript with
# JSDoc types: the page's modules against the browser's DOM; the module's
# side (web_page.js, web_library.js) against what veld.js offers it, which
# also holds its calls to the types the page's modules declare; the service
# worker against a worker's globals; the audio worklet against its own.
# Skipped (77) where tsc (Debian's node-typescript) is missing.
#   check_scripts.sh WEB_SOURCE_DIR
set -euo pipefail
web="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v tsc >/dev/null; then
  echo "SKIPPED: no tsc here (scripts/install-deps.sh --tests installs node-typescript)"
  exit 77
fi
check() {
  tsc --allowJs --checkJs --noEmit --target es2020 --module es2020 --moduleResolution node \
    --strict --strictNullChecks false --noUnusedLocals --noUnusedParameters --noImplicitReturns \
    --noFallthroughCasesInSwitch "$@"
}
shopt -s extglob
cd "$web"
check --lib es2020,dom veld-!(sw|audio).js
check --lib es2020,dom "$here/emscripten.d.ts" web_page.js web_library.js
check --lib es2020,webworker veld-sw.js
check --lib es2020 "$here/audio_worklet.d.ts" veld-audio.js
echo "the page's scripts: no fault found"
