// Two C++20 library pieces that the libc++ of Debian's emscripten (libc++ 13) lacks, for the
// web build only, which includes this header in every file (the web preset). Each stands
// in only where the library has no such piece of its own.
#pragma once

#ifdef __cplusplus
#include <version>  // names the library and its version
#endif

#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// Decimal text to the nearest single, as strtof reads it (correctly rounded); out of range
// when the value overflows or underflows, leaving `value` as it was.
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const float read = std::strtof(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (stop == first)
        return {first, errc::invalid_argument};
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = read;
    return {stop, errc{}};
}

}  // namespace std

#endif
