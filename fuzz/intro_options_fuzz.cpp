// SPDX-License-Identifier: MIT
// Fuzz target of intro's command line: any arguments (NUL-separated, see fuzz_args.h).
//
// Beyond the sanitizers' findings: a refusal always says why, in one line; what is accepted
// lies in the ranges --help gives (scale 1..16, display 0..63, volume 0..100, a study
// frame from 1, a time of day).
#include <cstddef>
#include <cstdint>

#include "apps/intro/intro_options.h"
#include "fuzz/fuzz_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using intro::fuzz::check;
    const std::vector<std::string_view> args = intro::fuzz::arguments_of(data, size);
    const intro::IntroParse parse = intro::parse_intro_options(args);
    if (!parse.ok) {
        check(!parse.error.empty());
        check(intro::fuzz::one_line_unless_quoted(parse.error, args));
        return 0;
    }
    check(parse.error.empty());
    const intro::IntroOptions& o = parse.options;
    check(!o.scale || (*o.scale >= intro::min_window_scale && *o.scale <= intro::max_window_scale));
    check(!o.display || (*o.display >= 0 && *o.display <= intro::max_display));
    check(!o.volume || (*o.volume >= intro::min_volume && *o.volume <= intro::max_volume));
    check(!o.frame || (*o.frame >= 1 && *o.frame <= intro::max_study_frame));
    check(!o.start || intro::fuzz::is_time_of_day(*o.start));
    return 0;
}
