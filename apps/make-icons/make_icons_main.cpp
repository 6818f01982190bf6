// SPDX-License-Identifier: MIT
// make-icons <source folder> <icon folder>: draws the program's icons from the face and the
// master palette and writes them under the icon folder (apps/intro/icons). A file is
// rewritten only when its content changes.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "apps/make-icons/icon_files.h"
#include "data/generator/source_text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-icons <source folder> <icon folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    try {
        for (const intro::GeneratedFile& file : intro::generate_icon_files(argv[1])) {
            const std::filesystem::path path = folder / file.path;
            const std::string bytes(file.bytes.begin(), file.bytes.end());
            if (std::filesystem::exists(path) && intro::read_source_file(path) == bytes)
                continue;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
            out.close();
            if (!out) {
                std::cerr << "make-icons: " << path.string() << ": cannot be written\n";
                return 1;
            }
            std::cout << "wrote " << path.string() << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "make-icons: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
