// SPDX-License-Identifier: MIT
#include "apps/intro/window_run.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/intro/settings_file.h"
#include "apps/intro/study_window.h"
#include "demo/program_flow.h"
#include "hosts/live/live_clock.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/time_of_day_text.h"

namespace intro {

namespace {

void warn(const std::string& line) {
    std::fprintf(stderr, "intro: %s\n", line.c_str());
}

}  // namespace

int run_intro_in_window(const IntroOptions& options) {
    std::filesystem::path path;
    SettingsFile file;
    if (!options.no_settings) {
        path = settings_path(config_environment_of_process());
        if (path.empty())
            warn("neither XDG_CONFIG_HOME nor HOME is set: the settings are not remembered");
        else
            file = read_settings(path);
        if (!file.warning.empty())
            warn(file.warning);
    }
    const IntroSettings at_start = settings_for_run(file.settings, options);

    SdlHostOptions host_options;
    host_options.fullscreen = at_start.fullscreen;
    host_options.scale = at_start.scale;
    host_options.scaling = at_start.scaling;
    host_options.crt = at_start.crt;
    host_options.refresh_hz = options.refresh.value_or(0);
    host_options.variable_refresh = options.vrr;
    host_options.present_log = options.present_log.value_or("");
    host_options.display = options.display.value_or(0);
    host_options.no_sound = options.no_sound;
    host_options.sound = at_start.sound;
    host_options.study_at_start = options.study;

    int exit_code = 0;
    IntroSettings at_end = at_start;
    {
        SdlHost host(host_options);
        // Study mode, from --study or F5: its run starts at --start, or (from the live run)
        // at the time of day the live run started, and opens at the live run's frame.
        const TimeOfDay live_start = local_time_of_day();
        bool first_entry = true;
        host.on_study = [&] {
            StudySettings settings;
            // A second machine takes the first ten minutes' snapshots on another core.
            settings.fill_ahead_frames = 21000;
            long frame = std::max(1L, host.frames_finished());
            if (first_entry && options.study) {
                settings.start = options.start.value_or(local_time_of_day());
                frame = options.frame.value_or(1);
            } else {
                settings.start = live_start;
            }
            first_entry = false;
            // On standard error: standard output stays the closing screen's.
            std::fprintf(stderr, "intro: study mode from %s, frame %ld\n",
                         time_of_day_text(settings.start).c_str(), frame);
            // Opened at the first frame and gone on from there in the window, so that a far
            // frame (a typed one, or F5 after a long live run) shows its progress and stops
            // at once when asked.
            StudySession session(settings, 1);
            StudyWindowOptions study;
            study.open_at = frame;
            study.end_requested = [&host] { return host.take_end_signal(); };
            study.sound = !options.no_sound;
            study.sound_settings = host.sound_settings();
            const StudyWindowResult result = run_study_window(host.window(), session, study);
            // What the person set there is the host's, kept and saved as any other.
            host.set_sound_settings(result.sound_settings);
            return result.end == StudyWindowEnd::end;
        };
        exit_code = run_program(host);
        const SdlWindowState window = host.window_state();
        at_end.fullscreen = window.fullscreen;
        at_end.scale = window.scale;
        at_end.scaling = window.scaling;
        at_end.crt = window.crt;
        at_end.sound = host.sound_settings();
    }

    if (path.empty())
        return exit_code;
    // A file that could not be read is never written over; one that could is written when a
    // setting changed (or, the first time, to hold them all).
    if (file.found && !file.readable)
        return exit_code;
    const IntroSettings saved = settings_to_save(file.settings, at_start, at_end);
    if (!file.found || !(saved == file.settings)) {
        const std::string error = save_settings(path, file.settings, saved);
        if (!error.empty())
            warn(error);
    }
    return exit_code;
}

}  // namespace intro
