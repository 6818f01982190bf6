// SPDX-License-Identifier: MIT
// The present log (--present-log FILE): one line for each picture the window hands to the
// display, so that a person can see the cadence on their own display and send it with a
// report. Lines starting with # say what the display is and how it is driven:
//
//   # intro present log: vsync on the display's refreshes, its mode says 60 Hz
//   # measured 59.940 Hz: the pattern of 60 Hz (2,2,2,1,2,2,1), slipping a refresh every 16.7 s
//   t_ns=1016713254 refresh=61 frame=34 retrace=69
//
// t_ns: when the picture was handed over, in ns after the run's start (the scene's clock);
// refresh: the display's refresh it goes out at, counted from the first (a gap of two is a
// refresh missed), ? where the display does not tell; frame: the scene frames finished when
// the picture was taken (the frame it shows); retrace: the emulated display's retrace it was
// taken at. The file is written through SafePublish: a regular file appears whole when the
// window closes; a pipe or /dev/stdout is written as the lines come.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "hosts/os/safe_publish.h"

namespace intro {

// One line of the log, with its newline; refresh < 0 is written as ?.
std::string present_line(std::int64_t t_ns, std::int64_t refresh, std::int64_t frame,
                         std::int64_t retrace);

class PresentLog {
  public:
    PresentLog() = default;
    ~PresentLog();
    PresentLog(const PresentLog&) = delete;
    PresentLog& operator=(const PresentLog&) = delete;

    // Empty on success, else one line saying why the log cannot be written.
    std::string open(const std::string& path);
    bool is_open() const { return file_ != nullptr; }
    void write(const std::string& text);
    // Gives the file its name: empty on success, else one line.
    std::string close();

  private:
    SafePublish publish_;
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace intro
