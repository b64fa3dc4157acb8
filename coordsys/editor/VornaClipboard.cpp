// The clipboard formats and the version and text blocks.
#include "coordsys/editor/VornaClipboard.h"

#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "platform/win/Clipboard.h"

namespace vornaclipboard_detail {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

// Position of a family in the text: sites, coordinate systems, groups, datums, geoids, ellipsoids.
}  // namespace vornaclipboard_detail

unsigned VornaCsibFormat() { return RegisterClipboardFormat("CSIB"); }
unsigned VornaVersionFormat() { return RegisterClipboardFormat("VORNA Version"); }

unsigned VornaRecordFormat(std::int32_t kindCode) { return VornaClipboardFormat(kindCode); }

std::vector<std::uint8_t> VornaVersionBlock(const tMiroskDatabase& source)
{
    std::vector<std::uint8_t> block;
    vornaclipboard_detail::put32(block, static_cast<std::uint32_t>(tMiroskDatabase::CurrentFormatVersion()));
    vornaclipboard_detail::put32(block, static_cast<std::uint16_t>(source.UpgradeLevel()));
    return block;
}

bool VornaVersionMatches(const std::vector<std::uint8_t>& block, const tMiroskDatabase& target)
{
    if (block.size() < 8)
        return false;
    return vornaclipboard_detail::get32(block, 0) == static_cast<std::uint32_t>(tMiroskDatabase::CurrentFormatVersion()) &&
           vornaclipboard_detail::get32(block, 4) == static_cast<std::uint16_t>(target.UpgradeLevel());
}
