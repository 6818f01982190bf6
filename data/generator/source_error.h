// SPDX-License-Identifier: MIT
// A fault in one of the stream's source files, reported with the file and the line (line 0:
// the file as a whole, for instance when it cannot be read).
#pragma once

#include <stdexcept>
#include <string>

namespace intro {

class SourceError : public std::runtime_error {
  public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                             message),
          file_(file),
          line_(line) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

}  // namespace intro
