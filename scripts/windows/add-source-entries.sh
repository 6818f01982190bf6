#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes `apt-get source` work: adds a deb-src entry for each Debian archive that the
# machine's own package sources already use (the stanzas and lines for this release's
# suites), then updates the package lists. Nothing is added when the entries are there.
set -euo pipefail

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
target=/etc/apt/sources.list.d/intro-source-packages.sources
[ -s "$target" ] && exit 0

entries=$(
    {
        # deb822 files: each stanza of Types: deb for this release, as deb-src.
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -e "$file" ] || continue
            [ "$file" = "$target" ] && continue
            awk -v codename="$codename" '
                function flush() {
                    if (stanza != "" && is_deb && for_release) print stanza "\n"
                    stanza = ""; is_deb = 0; for_release = 0
                }
                /^[[:space:]]*$/ { flush(); next }
                /^#/ { next }
                /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) is_deb = 1; stanza = stanza "Types: deb-src\n"; next }
                /^Suites:/ { if (index($0, codename)) for_release = 1 }
                { stanza = stanza $0 "\n" }
                END { flush() }
            ' "$file"
        done
        # One-line files: each `deb` line for this release becomes a stanza.
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -e "$file" ] || continue
            awk -v codename="$codename" '
                $1 == "deb" && index($0, codename) {
                    options = ""; i = 2
                    if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                    uri = $i; suite = $(i + 1); components = ""
                    for (j = i + 2; j <= NF; j++) components = components " " $j
                    print "Types: deb-src\nURIs: " uri "\nSuites: " suite "\nComponents:" components "\n"
                }
            ' "$file"
        done
    } | sed '/^$/N;/^\n$/D'
)
if [ -z "$entries" ]; then
    echo "No package source for Debian $codename found to add a deb-src entry for." >&2
    exit 1
fi
printf '%s\n' "$entries" >"$target"
apt-get update -qq
