// Standard input, output and error kept open for the whole run.
#pragma once

namespace intro {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a program started
// with `>&-`), before anything else opens a file. Otherwise the first file the program
// opens, a capture file or a display connection, would take the closed number, and the
// closing screen written to standard output would land in it. With this, writing to a
// closed standard output goes nowhere, quietly.
void keep_standard_descriptors_open();

}  // namespace intro
