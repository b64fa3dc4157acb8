// Writes the DGN export's seed design files SDMAPM2D.DGN and SDMAPM3D.DGN into a folder: a design
// header element (level 8, type 9, 766 words to follow; bit 6 of byte 1214 set in 3D), then one
// deleted element filling the file to exactly 12288 or 14336 bytes, so the export finds the seed's
// end on an element boundary and no end-of-design marker in it.
#include <cstdio>
#include <string>
#include <vector>

static bool Write(const std::string& path, std::size_t size, bool three)
{
    std::vector<unsigned char> bytes(size, 0);
    bytes[0] = 0x08;
    bytes[1] = 0x09;
    bytes[2] = 0xFE;
    bytes[3] = 0x02;
    if (three)
        bytes[1214] = 0x40;
    // The filler: a deleted element (bit 7 of the type byte) of the remaining words.
    const std::size_t header = 2 * 766 + 4;
    const std::size_t words = (size - header - 4) / 2;
    bytes[header] = 0x00;
    bytes[header + 1] = 0x80;
    bytes[header + 2] = static_cast<unsigned char>(words & 0xFF);
    bytes[header + 3] = static_cast<unsigned char>(words >> 8);
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written)
        return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    if (!Write(folder + "/SDMAPM2D.DGN", 12288, false) || !Write(folder + "/SDMAPM3D.DGN", 14336, true)) {
        std::fprintf(stderr, "%s: the seed files cannot be written in %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
