#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages named on the command line that are missing: with apt-get as
# root, through sudo otherwise (asking for the password when run from a terminal); when
# neither can be done, names them and fails. Nothing missing: nothing asked, no sudo.
set -euo pipefail

missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo_cmd=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ] && [ -t 2 ]; then
    # A sudo that asks for a password: a person at a terminal can give it.
    echo "Missing Debian packages: ${missing[*]}; installing them through sudo." >&2
    sudo_cmd=(sudo)
else
    echo "These Debian packages are needed; install them and run again:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Two builds installing at once (a test beside ./run, parallel CI stages) wait for each
# other instead of failing on apt's lock; so does an upgrade the system runs by itself.
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
