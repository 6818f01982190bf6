#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's tests: builds the web preset (build/web/site/), installs the test's npm
# dependencies (playwright-core and puppeteer-core, which never download a browser) and
# runs the tests in Debian's Chromium and Firefox ESR, headless (docs/web.md says which runs
# where). Installs the Debian packages it needs first: emscripten, chromium and
# firefox-esr, and nodejs with npm when node or npm is missing.
set -euo pipefail
cd "$(dirname "$0")/../../.."

packages=(emscripten chromium firefox-esr)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
scripts/install-deps.sh "${packages[@]}"

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake --preset web >/dev/null
cmake --build --preset web -j"${JOBS:-$(nproc)}"

cd hosts/web/page
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1
npm ci --no-audit --no-fund --loglevel=error
node --test tests/
