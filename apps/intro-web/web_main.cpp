// SPDX-License-Identifier: MIT
// The intro in the browser: the page (hosts/web/page/intro.js) starts this once the user has
// clicked or pressed a key, and the program runs to its closing screen on the web host.
#include "demo/program_flow.h"
#include "hosts/web/web_host.h"

int main() {
    intro::WebHost host;
    return intro::run_program(host);
}
