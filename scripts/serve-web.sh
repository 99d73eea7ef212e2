#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh) on this machine only:
# open http://127.0.0.1:8080/ (or the port given). Only the page's own files
# are served, pre-compressed where the browser takes gzip, with the headers
# of the site's _headers file (no framing by other sites among them).
#   scripts/serve-web.sh [PORT [SITE_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/web_server.py --port "${1:-8080}" "${2:-build-web/site}"
