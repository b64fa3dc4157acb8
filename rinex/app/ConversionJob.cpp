/*
 * Runs one conversion of a raw data file to RINEX from the stored settings. Prepare checks the
 * input and has the library prescan it while no log is open, so the library's entries are held
 * back. Convert then fills the parameter block, asks before existing files are replaced, opens the
 * log, writes the held entries and starts the library. The library reports through Progress and
 * Log, which are static and get no object; what they share with a job therefore lives in the
 * statics of ruxtal_job, which have no lock.
 */
#include "rinex/app/ConversionJob.h"

#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/progress.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/Wnd.h"
#include "rinex/app/ConverterChecks.h"
#include "rinex/app/ConverterSettings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ruxtal_job {

// Convert sets this around the library's conversion. The prescan is given the same Progress
// callback, and while this is false the callback answers -1 without touching a window.
bool& ProgressOpen()
{
    static bool open = false;
    return open;
}

// What the library logged while no log was open (the prescan), in order.
std::vector<std::pair<int, std::string>>& PendingLog()
{
    static std::vector<std::pair<int, std::string>> entries;
    return entries;
}

// The text last shown, at most 40 bytes. Convert clears it, so a new run shows its first text even
// when the previous run ended with the same one.
std::string& LastProgressText()
{
    static std::string text;
    return text;
}

// Loaded on the first call; that result is kept for the rest of the program, whatever it was.
const ResModule* Resources()
{
    static const ResModule* module = res_load_library("ruxtal/rRuxtal32");
    return module;
}

}  // namespace ruxtal_job

bool ConversionProgressOpen() { return ruxtal_job::ProgressOpen(); }

CConversionJob::CConversionJob() = default;

// Answers -1 without a progress window, 1 once the user has cancelled and 0 otherwise. The cancel
// flag is written only on a cancel and may be null.
std::int16_t CConversionJob::Progress(std::int32_t* cancel, std::int16_t percent, const char* text)
{
    if (!ruxtal_job::ProgressOpen()) return -1;
    const char* shown = nullptr;
    // Only the first 40 bytes count. A text that differs from the last one at byte 41 or later is
    // taken as unchanged, and null is passed on in its place.
    if (text && std::strncmp(text, ruxtal_job::LastProgressText().c_str(), 40) != 0) {
        ruxtal_job::LastProgressText() = std::string(text).substr(0, 40);
        shown = ruxtal_job::LastProgressText().c_str();
    }
    // Clamped before the cast to an unsigned type, where a negative value would turn into a large
    // one: -5 becomes 0 and 130 becomes 100.
    const int p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    bool cancelled = progress_update(static_cast<std::uint16_t>(p), shown) == 1;
    // The front end draws the window and takes the user's presses, Cancel among them, only when
    // it handles its events: here, between two stretches of the conversion.
    if (!cancelled) {
        AfxPumpPending();
        cancelled = progress_cancelled() != 0;
    }
    if (cancelled && cancel) *cancel = 1;
    return cancelled ? 1 : 0;
}

void CConversionJob::Log(std::int16_t level, const char* text)
{
    // The level is the low byte, so 0x0105 counts as 5. Levels 6 to 97 are dropped.
    const int l = level & 0xFF;
    if (!text || !(l <= 5 || l >= 98)) return;
    // The prescan's entries wait for the conversion's log: the previous one stays until then.
    if (log_is_open())
        log_printf(l, "%s", text);
    else
        ruxtal_job::PendingLog().emplace_back(l, text);
}

bool CConversionJob::Prepare()
{
    CConverterSettings settings;
    vs_RegisterInstance(ruxtal_job::Resources());
    // A file of another kind (a RINEX file, a text) is refused as such before any log is opened:
    // the library would call it a damaged raw data file, and leave a log beside it.
    const std::string input = settings.ReadText(CConverterSettings::B, 49);
    // Only notRaw stops here; any other answer of the check goes on to the prescan.
    if (CheckRawDataFile(input) == tRawCheck::notRaw) {
        const auto slash = input.find_last_of('/');
        const std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
        PrompterMessageBox((name + ": " + RuxtalText(103)).c_str(), RuxtalText(27006).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The log is opened, emptied, only when a conversion starts (Convert): until then the last
    // conversion's log stays as it was.
    log_close();
    // With the log closed, Log collects the prescan's entries in this list. It is emptied first
    // because an earlier Prepare may not have been followed by a conversion.
    ruxtal_job::PendingLog().clear();
    const double version = std::strtod(settings.ReadText(CConverterSettings::B, 109, "2.11").c_str(), nullptr);
    datrnx_ClearStaticVariables();
    datrnx_SetAntandRcvPath(ConverterConfigFolder().c_str(), ConverterConfigFolder().c_str());
    datrnx_PreScanDatFile(settings.ReadText(CConverterSettings::B, 49).c_str(), &Progress, &Log, 0, version);
    return true;
}

// Compares the base name with the input name up to its first dot. With folder "/out/" and input
// "site1.dat", the base name "site1" gives "/out/site1" and no new name, while "base" gives
// "/out/base" and a new one. An input name without a dot gives the base name, reported as not new.
// The folder must end in a slash, since the parts are simply joined.
std::string CConversionJob::OutputPath(const std::string& folder, const std::string& baseName,
                                       const std::string& inputName, bool* newName)
{
    const auto dot = inputName.find('.');
    if (dot != std::string::npos && inputName.substr(0, dot) != baseName) {
        if (newName) *newName = true;
        return folder + baseName;
    }
    if (newName) *newName = false;
    return folder + (dot != std::string::npos ? inputName.substr(0, dot) : baseName);
}

// Builds the parameter block from the settings. Its text pointers lead into this object's own
// strings, so the input and output members must be set before the call and stay unchanged while
// the library uses the block. False, with string 53 as the message, when the run-by, observer or
// agency text is empty.
bool CConversionJob::fill(std::string& message)
{
    CConverterSettings s;
    using S = CConverterSettings;
    SetParmsToDefaultValues(&block_);
    block_.code = nullptr;
    block_.antennaNumber = block_.antennaType = nullptr;
    block_.receiverNumber = block_.receiverType = block_.receiverVersion = nullptr;
    block_.markerName = block_.markerNumber = nullptr;
    block_.timeSystem = nullptr;
    int t = 0;
    // Cuts the text to the width in bytes and stores it in the next slot of texts_, so that the
    // pointer outlives this function. Each call uses up a slot, and there are 20.
    const auto keep = [&](std::string text, std::size_t width) {
        text = text.substr(0, width);
        texts_[t] = text;
        return texts_[t++].c_str();
    };
    block_.inputPath = inputPath_.c_str();
    block_.outputFolder = outputFolder_.c_str();
    const int observables = s.ReadInt(S::A, 63, 1);
    // The setting and the block number the choice differently: 1 becomes 2, 2 becomes 1 and the
    // rest become 0.
    block_.observables = observables == 1 ? 2 : observables == 2 ? 1 : 0;
    const std::string code = s.ReadText(S::B, 40, "E2").substr(0, 2);
    block_.code = code.empty() ? nullptr : keep(code, 2);
    block_.antennaNumber = keep(s.ReadText(S::A, 13), 20);
    block_.antennaType = keep(s.ReadText(S::A, 14), 20);
    const std::string runBy = s.ReadText(S::B, 41), observer = s.ReadText(S::B, 42), agency = s.ReadText(S::B, 43);
    block_.observer = keep(observer, 20);
    block_.agency = keep(agency, 40);
    block_.runBy = keep(runBy, 20);
    block_.antennaHeight = s.ReadTextAsReal(95, "0");
    // Kind 0 sets both height flags, kind 1 only the per-occupation one, and other values neither.
    const int kind = s.ReadInt(S::A, 65, 0);
    block_.heightsPerOccupation = kind == 0 || kind == 1;
    block_.heightsMeasured = kind == 0;
    block_.commentInput = s.ReadInt(S::A, 93, 0);
    block_.receiverNumber = keep(s.ReadText(S::A, 16), 20);
    block_.receiverType = keep(s.ReadText(S::A, 17), 20);
    block_.receiverVersion = keep(s.ReadText(S::A, 18), 20);
    block_.markerName = keep(s.ReadText(S::A, 34), 60);
    block_.markerNumber = keep(s.ReadText(S::A, 35), 20);
    block_.deltaH = s.ReadTextAsReal(36, "0");
    block_.deltaE = s.ReadTextAsReal(37, "0");
    block_.deltaN = s.ReadTextAsReal(38, "0");
    block_.useOffsets = block_.deltaH != 0.0 && block_.deltaE != 0.0 && block_.deltaN != 0.0;
    // As the output flags dialog shows it on a fresh installation: the navigation file is written.
    block_.writeNavigation = s.ReadInt(S::A, 5, 1);
    block_.switch1 = s.ReadInt(S::A, 9, 0);
    block_.switch2 = s.ReadInt(S::A, 10, 0);
    block_.writeClockOffset = s.ReadInt(S::A, 90, 0);
    block_.leapSeconds = static_cast<std::int32_t>(s.ReadTextAsInt(31));
    block_.timeSystem = keep(s.ReadText(S::A, 32), 20);
    std::snprintf(block_.programVersion, sizeof block_.programVersion, "Version 1.01");
    block_.antennaTypeNumber = static_cast<std::int16_t>(s.ReadInt(S::A, 69, 0));
    block_.secondTypeNumber = static_cast<std::int16_t>(s.ReadInt(S::A, 70, -1));
    block_.rinexVersion = std::strtod(s.ReadText(S::B, 109, "2.11").c_str(), nullptr);
    if (runBy.empty() || observer.empty() || agency.empty()) {
        message = RuxtalText(53);
        return false;
    }

    bool newName = false;
    const std::string path = OutputPath(outputFolder_, s.ReadText(S::A, 72), inputName_, &newName);
    // Setting 67 at 1 gives each file its own ending, such as "/out/site1.obs" and
    // "/out/site1.nav". Otherwise a new name is passed as one path for all three, and without a
    // new name the paths stay null.
    if (s.ReadInt(S::A, 67, 0) == 1) {
        paths_[0] = path + ".obs";
        paths_[1] = path + ".nav";
        paths_[2] = path + ".met";
        block_.obsPath = paths_[0].c_str();
        block_.navPath = paths_[1].c_str();
        block_.metPath = paths_[2].c_str();
    } else if (newName) {
        paths_[0] = path;
        block_.obsPath = block_.navPath = block_.metPath = paths_[0].c_str();
    } else {
        block_.obsPath = block_.navPath = block_.metPath = nullptr;
    }
    return true;
}

int CConversionJob::Convert(CWnd* owner, std::string& message)
{
    CConverterSettings s;
    inputPath_ = s.ReadText(CConverterSettings::B, 49);
    outputFolder_ = s.ReadText(CConverterSettings::A, 50);
    inputName_ = s.ReadText(CConverterSettings::B, 51);
    inputFolder_ = s.ReadText(CConverterSettings::B, 52);
    if (inputPath_.empty()) {
        message = RuxtalText(54);
        log_close();
        return kJobNoInput;
    }
    // Comes after the copies above because the block points into inputPath_ and outputFolder_.
    if (!fill(message)) return kJobMissingHeaderTexts;
    {
        char obs[1024] = "", nav[1024] = "";
        // Only the size of obs is passed for the two buffers, so nav must not be made shorter than
        // obs.
        if (datrnx_GetOutputNames(&block_, obs, nav, sizeof obs) == 0) {
            std::string existing;
            // The navigation file counts only when it is going to be written; an empty name is
            // skipped.
            for (const char* path : {static_cast<const char*>(obs), block_.writeNavigation ? nav : ""}) {
                struct stat st {};
                if (*path && ::stat(path, &st) == 0) existing += std::string(existing.empty() ? "" : "\n") + path;
            }
            if (!existing.empty()) {
                const std::string question = RuxtalText(27010) + "\n" + existing + "\n" + RuxtalText(27011);
                // Any answer but Yes returns here, before the log is opened, so the last
                // conversion's log survives as well.
                if (AfxMessageBox(question.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) != IDYES) {
                    message = RuxtalText(27012);
                    return kJobKeptExistingFiles;
                }
            }
        }
    }
    // The conversion starts: its log replaces the last one, the prescan's entries first.
    const std::string log = outputFolder_ + "Ruxtal.log";
    log_close();
    log_set_file_name(log.c_str());
    log_set_level(5);
    if (log_open(LOG_REPLACE) != 0) {
        message = RuxtalText(27005);
        return kJobNoLog;
    }
    s.WriteText(CConverterSettings::B, 111, log);
    // These entries passed the level filter when Log collected them. The list is cleared
    // afterwards, so a second Convert does not repeat them.
    for (const auto& [level, text] : ruxtal_job::PendingLog()) log_printf(level, "%s", text.c_str());
    ruxtal_job::PendingLog().clear();
    if (owner) set_engine_window(owner->GetSafeHwnd());
    progress_open("RINEX Conversion", " ", 2, 1);
    progress_set_range(1, 100);
    // Set once the window is open with its range, and before the library starts; otherwise
    // Progress would answer -1 throughout the conversion.
    ruxtal_job::ProgressOpen() = true;
    ruxtal_job::LastProgressText().clear();
    char buffer[256] = "";
    const std::int16_t answer = DoDATToRinex(&block_, buffer, &Progress, &Log, 0);
    progress_hide();
    ruxtal_job::ProgressOpen() = false;
    // The library's text is handed over whatever the answer. Convert leaves the log open; the next
    // Prepare or Convert closes it.
    message = buffer;
    return answer;
}
