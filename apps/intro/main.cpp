// intro: the program itself. It takes no command line; arguments are ignored.
#include "demo/program_flow.h"
#include "hosts/os/standard_descriptors.h"

#if INTRO_HAVE_SDL
#include "hosts/sdl/sdl_host.h"
#else
#include "hosts/headless/headless_host.h"
#endif

int main() {
    // A closed standard output must not hand its number to the window's connection.
    intro::keep_standard_descriptors_open();
    // Started from Explorer: no console window stays open beside the intro's.
    intro::leave_a_console_of_its_own();
#if INTRO_HAVE_SDL
    intro::SdlHost host;
#else
    // Built without a desktop host: there is no display to be had, so only the closing
    // screen shows.
    intro::HeadlessOptions options;
    options.has_display = false;
    options.write_console_to_stdout = true;
    intro::HeadlessHost host(options);
#endif
    return intro::run_program(host);
}
