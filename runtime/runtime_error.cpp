// SPDX-License-Identifier: MIT
#include "runtime/runtime_error.h"

namespace intro {

// Returns string literals, so the pointer stays valid for the whole run and needs no freeing.
const char* error_text(ErrorCode code) {
    switch (code) {
        case ErrorCode::syntax_error: return "Syntax error";
        case ErrorCode::out_of_data: return "Out of DATA";
        case ErrorCode::illegal_function_call: return "Illegal function call";
        case ErrorCode::overflow: return "Overflow";
        case ErrorCode::out_of_memory: return "Out of memory";
        case ErrorCode::subscript_out_of_range: return "Subscript out of range";
        case ErrorCode::duplicate_definition: return "Duplicate definition";
        case ErrorCode::division_by_zero: return "Division by zero";
        case ErrorCode::out_of_string_space: return "Out of string space";
    }
    // Reached only by a value outside the listed codes, such as an integer cast to ErrorCode; the
    // result is never null.
    return "Unprintable error";
}

}  // namespace intro
