/*
 * Moves a style between the registry, the style sheet and the network. Most operations fill a
 * local record that starts from the defaults, may pass it to ShowSheet for editing, and then write
 * it under its name. ActivateStyle instead reads straight into the network's own style.
 */
#include "adjust/shell/tAdjustStyleLibrary.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tTarkelSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Prompter.h"

#include <string>

namespace adjust_style_library {

tString Name(unsigned id) { return tString(LoadStr(id)); }

} // namespace adjust_style_library

tAdjustStyle tAdjustStyleLibrary::ActiveStyle()
{
    tAdjustStyle style;
    if (!IsInitialized()) SetDefaults();
    const tString name = GetAndVerifyActiveSetName();
    // An empty active name leaves the record at its defaults.
    if (!name.IsEmpty()) style.Read(name);
    return style;
}

void tAdjustStyleLibrary::ActivateStyle(tString name)
{
    tProjCfg::Put(ProjectSection(), tString("Active Style"), name);
    // Without a network (the engine was refused) the name alone is kept.
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return;
    network->Style().Read(name);
    network->Invalidate();
}

int tAdjustStyleLibrary::ShowSheet(tAdjustStyle& style, const tString& name, bool readOnly)
{
    std::string caption = name.GetString();
    if (readOnly) {
        // The read-only caption names the style at its insert.
        std::string text = LoadStr(kReadOnlyCaption);
        const auto at = text.find("%1");
        // The two characters "%1" give way to the name; a text without them becomes the caption as
        // it stands.
        caption = at == std::string::npos ? text : text.replace(at, 2, caption);
    }
    const auto& sheet = tTarkelSeams::Get().adjustStyleSheet;
    return sheet ? sheet(style, caption, readOnly) : IDCANCEL;
}

bool tAdjustStyleLibrary::EditStyle(tString name, int readOnly)
{
    tAdjustStyle style;
    style.Read(name);
    // A read-only style is still shown, but edits stay in the local record and are dropped, even
    // on OK.
    if (ShowSheet(style, name, readOnly != 0) != IDOK || readOnly) return false;
    style.Write(name);
    return true;
}

void tAdjustStyleLibrary::MarkWritable(const tString& name)
{
    tAppConfig::Put(tString((std::string(KeyPrefix().GetString()) + name.GetString()).c_str()), tString("ReadOnly"), 0);
}

int tAdjustStyleLibrary::NewStyle(tString name, int edit)
{
    tAdjustStyle style;
    // The sheet's answer is not looked at: Cancel still leads to a written style, holding the
    // defaults.
    if (edit) ShowSheet(style, name, false);
    style.Write(name);
    MarkWritable(name);
    return 1;
}

int tAdjustStyleLibrary::CopyStyle(tString source, tString target, int edit)
{
    tAdjustStyle style;
    style.Read(source);
    if (edit) ShowSheet(style, target, false);
    style.Write(target);
    MarkWritable(target);
    return 1;
}

void tAdjustStyleLibrary::CreateDefaultStyles()
{
    const double scalars[3][2] = {{0.0, 0.0}, {2.575, 3.035}, {1.0, 1.0}};
    for (int i = 0; i < 3; ++i) {
        tAdjustStyle style;
        // The first style keeps the record's 1.96 and 2.447, so row 0 is not used. The second gets
        // 2.575 as its univariate and both precision scalars, and 3.035 as its bivariate one.
        if (i > 0) {
            style.controls.univariateScalar = scalars[i][0];
            style.controls.bivariateScalar = scalars[i][1];
            style.precision.hzScalar = scalars[i][0];
            style.precision.scalar3D = scalars[i][0];
        }
        style.Write(adjust_style_library::Name(kDefaultNames[i]));
    }
}

int tAdjustStyleLibrary::DefaultStylesExist()
{
    for (unsigned id : kDefaultNames)
        if (StyleExistsInLibrary(adjust_style_library::Name(id))) return 1;
    return 0;
}
