/*
 * Holds the one table of callbacks through which the road data code reaches the rest of the
 * program, with wrappers for some of them. Each wrapper tests its entry before calling, because
 * calling an empty std::function throws, and otherwise falls back to a default or does nothing.
 */
#include "road/roaddata/RoadDataSeams.h"

#include "road/shell/VesqorSeams.h"
#include "road/shell/units/SysDat.h"

#include "platform/win/CodePage.h"

TRoadDataSeams& RoadDataSeams()
{
    static TRoadDataSeams seams;
    return seams;
}

void RoadDataShowError(const std::string& text)
{
    if (RoadDataSeams().ShowError)
        RoadDataSeams().ShowError(text);
    else
        VesqorShowError(text);
}

void RoadDataCondition(int kind, long double value)
{
    if (RoadDataSeams().RoadCondition)
        RoadDataSeams().RoadCondition(kind, value);
}

std::string RoadProjectFolder()
{
    std::string folder = RoadDataSeams().ProjectFolder ? RoadDataSeams().ProjectFolder() : std::string();
    // An empty folder stays empty: a lone "/" would turn relative file names into paths from the
    // root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

bool RoadEntityExists(long id) { return RoadDataSeams().EntityExists && RoadDataSeams().EntityExists(id); }

void ReadDefaultNames(std::string& batter, int batterLength, std::string& other, int otherLength, std::string& material,
                      int materialLength)
{
    if (RoadDataSeams().ReadDefaultNames) {
        RoadDataSeams().ReadDefaultNames(batter, batterLength, other, otherLength, material, materialLength);
        return;
    }
    // Cut in the file's code page, never inside a character.
    const auto cut = [](const std::string& text, int length) {
        // A negative length counts as 0 and gives an empty name; cast directly to size_t it would
        // become huge and cut nothing.
        return win::AnsiFileToUtf8(win::Utf8ToAnsiFile(text).substr(0, static_cast<size_t>(length < 0 ? 0 : length)));
    };
    batter = cut(ReadSysDatString(7032), batterLength);
    other = cut(ReadSysDatString(7033), otherLength);
    material = cut(ReadSysDatString(7034), materialLength);
}
