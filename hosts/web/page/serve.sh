#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the page (the web preset, into build/web/site/) and serves it on 127.0.0.1.
#   hosts/web/page/serve.sh            port 8070
#   PORT=9000 hosts/web/page/serve.sh  another port
# Installs the Debian packages it needs first (emscripten, python3).
set -euo pipefail
cd "$(dirname "$0")/../../.."
port="${PORT:-8070}"
scripts/install-deps.sh emscripten python3
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web >/dev/null
cmake --build --preset web -j"${JOBS:-2}"
echo "The intro: http://127.0.0.1:${port}/  (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
