#include "road/shell/units/RunTime.h"

#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include "platform/win/UiThread.h"

#include <cstdio>
#include <cstdlib>

namespace {

int messageDepth = 0;

[[noreturn]] void EndProcess()
{
    std::fflush(nullptr);
    std::_Exit(FatalExitCode);
}

}  // namespace

std::string RuntimeErrorText(int code)
{
    auto text = [](int number) { return LoadLangString(static_cast<unsigned>(number)); };
    if (code == 2)
        return text(2894);
    if (code >= 3 && code <= 6)
        return text(4305 + code - 3);
    if (code == 12)
        return text(4309);
    if (code >= 15 && code <= 17)
        return text(4310 + code - 15);
    switch (code) {
    case 41: return "OVR: Overlay manager error";
    case 42: return "OVR: Overlay file not found";
    case 43: return "OVR: Not enough memory for overlay buffer";
    case 44: return "OVR: Overlay file I/O error";
    case 45: return "OVR: EMS driver not installed";
    case 46: return "OVR: NOT enough EMS memory";
    case 1000: return "Attempt to claimheap after PAS_Init init";
    default: break;
    }
    if (code >= 51 && code <= 76)
        return text(code + 4262);
    if (code >= 78 && code <= 81)
        return text(4339 + code - 78);
    if (code == 82)
        return text(4314);
    if (code >= 83 && code <= 85)
        return text(4343 + code - 83);
    if (code == 86 || code == 87)
        return text(5024 + code - 86);
    if (code == 88 || code == 89)
        return text(6720 + code - 88);
    if (code >= 100 && code <= 106)
        return text(4346 + code - 100);
    switch (code) {
    case 120: return text(4817);
    case 150: return text(4353);
    case 151: return text(697);
    case 152: return text(173);
    case 158: return text(572);
    case 207: return text(4369);
    case 216: return text(13294);
    default: break;
    }
    if (code >= 153 && code <= 157)
        return text(4354 + code - 153);
    if (code >= 159 && code <= 162)
        return text(4359 + code - 159);
    if (code >= 200 && code <= 205)
        return text(4363 + code - 200);
    return text(4370);
}

void Assert(bool condition, const std::string& message)
{
    if (condition)
        return;
    MessageBeep(0);
    // The message is the template's insert, so that a "%" in it is shown as it stands.
    const std::string text = FormatLangMessage("ASSERT failed!\\n%1", {message}, false);
    std::fprintf(stderr, "%s\n", text.c_str());
    VesqorShowInfo(text);
    EndProcess();
}

void ShowRoadError(const std::string& text) { VesqorShowError(text); }

void FatalError(const std::string& text)
{
    const std::string shown = FormatLangMessage("%1\\nAborting...", {text}, false);
    std::fprintf(stderr, "%s\n", shown.c_str());
    ShowRoadError(shown);
    EndProcess();
}

void RunError(int code)
{
    FatalError("Run-time error " + std::to_string(code) + ": " + RuntimeErrorText(code));
}

void BeginMessage(const std::string& text)
{
    messageDepth = (messageDepth + 1) & 0xFFFF;
    VesqorShowInfo(text);
}

void EndMessage()
{
    Assert(messageDepth > 0, "MSGutils: unmatched EndMessage");
    if (messageDepth >= 1) {
        --messageDepth;
        if (VesqorSeams().ClearMessageText)
            VesqorSeams().ClearMessageText();
    }
}

int MessageDepth() { return messageDepth; }
void ResetMessageDepth() { messageDepth = 0; }
