# SPDX-License-Identifier: MIT
# Sourced by the scripts that run Windows programs under wine: hold_wine_server <prefix>
# makes <prefix> ready and keeps one wine server running for it until the script ends.
#
# Debian's wineserver starts with -p0: it ends the moment no Windows program runs, as in
# the instant between two tests, and a program that connects while it closes is reset at
# once ("wine client error:0: recvmsg: Connection reset by peer", exit code 1, before the
# program has run). Tests and test discoveries, one after another or two at a time, met
# that now and then. One server held from the start to the end leaves no such instant.

hold_wine_server() {
    export WINEPREFIX=$1 WINEDEBUG=-all
    mkdir -p "$WINEPREFIX"
    # -p: persistent, until told to end. Started here, it holds the script's standard error,
    # not the pipe of the test or discovery that happened to start it, which its runner
    # then waited on until the server ended.
    if ! /usr/lib/wine/wineserver -p; then
        # A server of this prefix runs already (a -p0 one about to end, or one left by a
        # run that was killed): it is ended and this one takes its place.
        /usr/lib/wine/wineserver -k 2>/dev/null || true
        /usr/lib/wine/wineserver -w
        /usr/lib/wine/wineserver -p
    fi
    trap release_wine_server EXIT
    # The first program in a new prefix creates it, and any program brings an old one up to
    # date; both are done here once, before programs start two at a time.
    "$(dirname "${BASH_SOURCE[0]}")/wine64" cmd.exe /c exit 0 >/dev/null
}

# Ends the server (and any Windows program still running) and waits until it is gone, so
# that nothing writes into the prefix after the script.
release_wine_server() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
}
