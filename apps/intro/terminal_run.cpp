// SPDX-License-Identifier: MIT
#include "apps/intro/terminal_run.h"

#include <cstdio>
#include <string>

#include "apps/intro/settings_file.h"
#include "apps/intro/terminal_study.h"
#include "demo/program_flow.h"
#include "hosts/live/live_clock.h"
#include "hosts/live/live_host.h"
#include "hosts/terminal/run_in_terminal.h"
#include "platform/time_of_day_text.h"

namespace intro {

int run_intro_in_terminal(const IntroOptions& options) {
    TerminalHostOptions terminal;
    terminal.picture = options.terminal.value_or(TerminalPicture::automatic);
    terminal.colours = options.colors.value_or(TerminalColours::automatic);
    terminal.no_sound = options.no_sound;
    // The voice, volume and mute the command line gives. The terminal's sound keys change
    // them for this run only: the settings file is left alone.
    terminal.sound = settings_for_run(IntroSettings{}, options).sound;
    if (!options.study)
        return run_in_terminal(terminal, [](Platform& host) { return run_program(host); });

    // Study mode: the session on the terminal host, its status kept under the picture.
    TerminalStudyOptions study_options;
    study_options.settings.start = options.start.value_or(local_time_of_day());
    // A second machine takes the first ten minutes' snapshots on another core.
    study_options.settings.fill_ahead_frames = 21000;
    study_options.frame = options.frame.value_or(1);
    study_options.sound = !options.no_sound;
    study_options.sound_settings = terminal.sound;
    TerminalStudy study(study_options);
    terminal.status_lines = [&study](const TerminalSize& size) {
        return terminal_study_lines(study.session(), size, study.progress());
    };
    const int code = run_in_terminal(terminal, [&study](Platform& host) {
        // The terminal host keeps the sound keys' settings; the study sound follows them.
        if (const auto* live = dynamic_cast<const LiveHost*>(&host))
            study.follow_sound([live] { return live->sound_settings(); });
        return study.run(host);
    });
    // On standard error, once the terminal is given back: standard output stays the closing
    // screen's.
    std::fprintf(stderr, "intro: study mode from %s, frame %ld\n",
                 time_of_day_text(study_options.settings.start).c_str(), study_options.frame);
    for (const std::string& line : study.reports())
        std::fprintf(stderr, "%s%s\n", line.starts_with("  ") ? "" : "intro: ", line.c_str());
    return code;
}

}  // namespace intro
