// make-favicon <source folder> <output file>: draws the page's icon from the face picture
// (face.txt) through the master palette (palette.txt) and writes it as a PNG file. The file
// is rewritten only when its content changes.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/generator/source_text.h"
#include "hosts/web/page_icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-favicon <source folder> <output file>\n";
        return 2;
    }
    const std::filesystem::path sources = argv[1];
    const std::filesystem::path output = argv[2];
    try {
        const auto face = (sources / "face.txt").string();
        const auto palette = (sources / "palette.txt").string();
        const std::vector<std::uint8_t> png =
            intro::face_favicon(intro::parse_picture(intro::read_source_file(face), face),
                                intro::parse_palette(intro::read_source_file(palette), palette));
        const std::string bytes(png.begin(), png.end());
        if (std::filesystem::exists(output) && intro::read_source_file(output) == bytes) {
            std::cout << output.string() << " is up to date\n";
            return 0;
        }
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.close();
        if (!out) {
            std::cerr << "make-favicon: " << output.string() << ": cannot be written\n";
            return 1;
        }
        std::cout << "wrote " << output.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "make-favicon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
