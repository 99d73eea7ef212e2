#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh) on this machine only:
# open http://127.0.0.1:8080/ (or the port given).
set -euo pipefail
cd "$(dirname "$0")/../build-web"
port="${1:-8080}"
echo "VELDRAKE at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server --bind 127.0.0.1 "$port"
