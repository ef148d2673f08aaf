#!/usr/bin/env bash
# The browser test (page.test.mjs) under node's test runner.
# Usage: run_page_test.sh SITE_DIR [REFERENCE_KAVINDOR]
# Exits 77 (skipped) without the site, node, chromium or puppeteer-core
# (installed by `npm ci` in tests/web, as ./setup test does).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
site="$(realpath -m "$1")"
[[ -f $site/index.html ]] || { echo "web_page: no site in $site (build the web version), skipped"; exit 77; }
command -v node > /dev/null || { echo "web_page: no node, skipped"; exit 77; }
command -v chromium > /dev/null || { echo "web_page: no chromium, skipped"; exit 77; }
[[ -d $here/node_modules/puppeteer-core ]] || { echo "web_page: no puppeteer-core (npm ci in tests/web), skipped"; exit 77; }
export KAV_WEB_SITE="$site"
[[ -n ${2:-} ]] && KAV_REFERENCE="$(realpath -m "$2")" && export KAV_REFERENCE
cd "$here"
exec node --test page.test.mjs
