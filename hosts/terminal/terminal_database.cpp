// SPDX-License-Identifier: MIT
#include "hosts/terminal/terminal_database.h"

#include <chafa.h>
#include <unistd.h>

namespace intro {

// Each capability counts as known when the detected entry holds its escape sequence; the terminal
// itself is asked nothing, and the other facts stay untouched.
void read_terminal_database(TerminalFacts& facts) {
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environ);
    facts.known_sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) != 0;
    facts.known_kitty =
        chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) != 0;
    facts.known_direct_colour =
        chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT) != 0;
    facts.known_256_colours =
        chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256) != 0;
    // The detected info is the caller's reference to release; the default database is libchafa's
    // own and is not.
    chafa_term_info_unref(info);
}

}  // namespace intro
