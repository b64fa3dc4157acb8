/*
 * Turns help contexts into local HTML pages and opens them with the desktop. The menu command, the
 * forms' help seam and the help service all lead to ShowVesqorHelp, which gets the path from
 * VesqorHelpPage and reports a failure in an error box.
 */
#include "road/shell/VesqorHelp.h"

#include "platform/vcl/Classes.h"
#include "platform/vcl/HelpService.h"
#include "platform/win/DesktopOpen.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <filesystem>
#include <utility>

namespace {

// The help contexts of the forms by the page that describes them.
const std::pair<long, const char*> kContextPages[] = {
    {3524, "horizontal.html"}, {3525, "horizontal.html"}, {3526, "horizontal.html"}, {3537, "horizontal.html"},
    {3536, "vertical.html"},   {531, "vertical.html"},    {3533, "templates.html"},  {3539, "templates.html"},
    {4020, "templates.html"},  {4021, "templates.html"},  {1525, "reports.html"},    {3507, "reports.html"},
    {1515, "reports.html"},    {1506, "exchange.html"},   {1512, "exchange.html"},   {1509, "exchange.html"},
    {1510, "exchange.html"},   {35, "exchange.html"},     {36, "exchange.html"},     {51, "exchange.html"},
    {53, "exchange.html"},     {6, "roads.html"},         {7, "roads.html"},         {12, "roads.html"},
    {13, "roads.html"},        {3538, "roads.html"},      {1545, "roads.html"},      {1518, "roads.html"}};

}  // namespace

std::string VesqorHelpPage(long context)
{
    std::string page = "index.html";
    // A context outside the table, such as 0, keeps the contents page; 1515, the statistics form's
    // context, gives reports.html.
    for (const auto& [c, p] : kContextPages)
        if (c == context) page = p;
    return FormFileFolder() + "/vesqor/help/" + page;
}

bool ShowVesqorHelp(long context)
{
    const std::string page = VesqorHelpPage(context);
    std::error_code ec;
    // Tested before opening so that a missing page gets its own message, distinct from a failure
    // of the opener.
    if (!std::filesystem::is_regular_file(page, ec)) {
        ErrorBox(FormatLangMessage(LoadLangString(27901), {page}, true));
        return false;
    }
    std::string failure;
    if (!win::openDocument(page, failure)) {
        // The opener's own reason is added below the translated text.
        ErrorBox(FormatLangMessage(LoadLangString(27902), {page}, true) + "\n\n" + failure);
        return false;
    }
    return true;
}

void InstallVesqorHelp()
{
    VesqorSeams().Commands["HelpTopics"] = [] { ShowVesqorHelp(0); };
    // The seam returns nothing, so the result is dropped; the user has already seen the error box.
    VesqorSeams().ShowHelp = [](long context) { ShowVesqorHelp(context); };
    // Requests made through the help service (F1 over a view without a topic of its own).
    SetHelpViewer([](const THelpRequest& request) { ShowVesqorHelp(request.Command == HELP_CONTEXT ? request.Data : 0); });
}
