// SPDX-License-Identifier: MIT
// make-stream <source folder> <output file>: lays out the data stream from its sources and
// writes it as the C++ array body that embedded_stream.cpp includes. The file is rewritten
// only when its content changes.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "data/generator/image_source_file.h"
#include "data/generator/source_text.h"
#include "data/generator/stream_layout.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-stream <source folder> <output file>\n";
        return 2;
    }
    const std::filesystem::path output = argv[2];
    try {
        const std::string text =
            intro::image_source_file(intro::stream_blocks(intro::load_stream_sources(argv[1])));
        if (std::filesystem::exists(output) && intro::read_source_file(output) == text) {
            std::cout << output.string() << " is up to date\n";
            return 0;
        }
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::cerr << "make-stream: " << output.string() << ": cannot be written\n";
            return 1;
        }
        std::cout << "wrote " << output.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "make-stream: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
