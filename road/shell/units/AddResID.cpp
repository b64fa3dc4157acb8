/*
 * Walks the components of a form and gets a number for each text that qualifies, either from an
 * event or from a running counter whose results go into three generated files. SetExecute drives a
 * run: it builds a ResNumbering over the owner, whose All picks the texts and stores the numbers,
 * while Number decides on each text and writes its entries. StartID is shared state, moved forward
 * by Number and put back by SetExecute when the file run throws. The stream class turns write
 * failures into exceptions, which is how they reach that rollback.
 */
#include "road/shell/units/AddResID.h"

#include "platform/vcl/Forms.h"
#include "road/shell/units/ResComps.h"

#include <string_view>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A text file written in create mode: its bytes, or a line with CR LF.
class TTextStream {
public:
    // Binary mode keeps the CR LF of WriteLn as written; text mode on Windows would turn it into
    // CR CR LF.
    explicit TTextStream(const fs::path& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc)
    {
        if (!out_)
            throw Exception("Cannot create file " + path.string());
    }
    void Write(const std::string& s)
    {
        out_ << s;
        if (!out_)
            throw Exception("Cannot write to " + path_.string());
    }
    void WriteLn(const std::string& s) { Write(s + "\r\n"); }
    void Close()
    {
        // Output is buffered, so a full disk may only show when close flushes it. Leaving this to
        // the destructor would lose the error.
        out_.close();
        if (!out_)
            throw Exception("Cannot write to " + path_.string());
    }

private:
    fs::path path_;
    std::ofstream out_;
};

// Texts such as "12.5" or "---" have no letter and so get no number. Bytes above 127 do not count
// as letters.
bool ResHasAsciiLetter(const std::string& s)
{
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

// Doubles each inner quote, as resource scripts expect: say "hi" becomes "say ""hi""".
std::string ResQuoted(const std::string& s)
{
    std::string r = "\"";
    for (char c : s) {
        r += c;
        if (c == '"')
            r += '"';
    }
    return r + "\"";
}

// Compares exact class names, so a descendant counts only if its own name is listed.
// TAddResourceIDs is accepted apart from the list because All numbers the form's caption through
// it.
bool ResIsAwareClass(const std::string& name)
{
    if (std::string_view(name) == "TAddResourceIDs")
        return true;
    for (const char* n : ResourceAwareClassNames)
        if (name == n)
            return true;
    return false;
}

// The three streams stay null when OnLocalise is set; Number returns before it would use them in
// that case.
struct ResNumbering {
    TAddResourceIDs& self;
    TComponent& form;
    TTextStream* rc = nullptr;
    TTextStream* rci = nullptr;
    TTextStream* inc = nullptr;

    int Number(const std::string& name, const std::string& text, int current, const std::string& componentType)
    {
        // A number once given is kept, and its text is not written to the files again. Only 0
        // means "not numbered yet".
        if (current != 0)
            return current;
        if (text.empty() || text[0] == '?' || !ResHasAsciiLetter(text))
            return 0;
        if (self.OnLocalise) {
            // The event starts with n at 0; if it leaves n alone, the text stays unnumbered.
            int n = current;
            const TCustomForm* f = dynamic_cast<const TCustomForm*>(&form);
            self.OnLocalise(text, form.Name(), f ? f->Caption() : std::string(), componentType, name, n);
            return n;
        }
        // The counter moves only for texts that passed the tests above, so skipped ones leave no
        // gaps. With StartID 100, Prefix "s" and name "H_Ok", the constant sH_Ok gets 100 and
        // StartID becomes 101.
        const int n = self.StartID++;
        const std::string id = self.Prefix + name;
        inc->WriteLn("\t" + id + "\t=\t" + std::to_string(n) + ";");
        rc->WriteLn(" " + id + ", " + ResQuoted(text));
        rci->WriteLn("#Define\t" + id + "\t=" + std::to_string(n) + ";");
        return n;
    }

    void All()
    {
        // Loops over a copy of the list, since setters and the event run meanwhile and a change to
        // the form's own list would invalidate the iteration.
        for (TComponent* c : std::vector<TComponent*>(form.Components())) {
            const std::string cls = c->ClassName();
            if (!ResIsAwareClass(cls))
                continue;
            if (c == &self || dynamic_cast<TAddResourceIDs*>(c)) {
                TAddResourceIDs* a = static_cast<TAddResourceIDs*>(c);
                TCustomForm* f = dynamic_cast<TCustomForm*>(&form);
                const std::string klass = form.ClassName();
                // A caption equal to the class name without its first letter, such as "MainForm"
                // for TMainForm, counts as the untouched default and gets no number.
                if (f && f->Caption() != klass.substr(1)) {
                    const int n = Number("Caption", f->Caption(), a->FormCaptionResourceID(), cls);
                    a->SetFormCaptionResourceID(n);
                }
                continue;
            }
            TResourceIDs* ids = dynamic_cast<TResourceIDs*>(c);
            if (!ids)
                continue;
            if (cls == "TResOpenDialog" || cls == "TResSaveDialog") {
                // The second text goes first here, so with StartID 100 the T_ entry gets 100 and
                // the F_ entry 101. The cast keeps 16 bits, so numbers must not exceed 65535.
                ids->SetSecondResourceID(static_cast<unsigned short>(
                    Number("T_" + c->Name(), ids->SecondText(), ids->SecondResourceID(), cls)));
                ids->SetFirstResourceID(static_cast<unsigned short>(
                    Number("F_" + c->Name(), ids->FirstText(), ids->FirstResourceID(), cls)));
                continue;
            }
            // The texts of a control with an action are the action's.
            bool hasAction = false;
            if (auto* b = dynamic_cast<TButtonControl*>(c))
                hasAction = b->Action() != nullptr;
            else if (auto* s = dynamic_cast<TSpeedButton*>(c))
                hasAction = s->Action() != nullptr;
            else if (auto* m = dynamic_cast<TMenuItem*>(c))
                hasAction = m->Action() != nullptr;
            if (hasAction)
                continue;
            ids->SetFirstResourceID(static_cast<unsigned short>(
                Number(c->Name(), ids->FirstText(), ids->FirstResourceID(), cls)));
            ids->SetSecondResourceID(static_cast<unsigned short>(
                Number("H_" + c->Name(), ids->SecondText(), ids->SecondResourceID(), cls)));
        }
    }
};

// Replaces an existing extension or adds one: "forms/Main.txt" and "forms/Main" both give
// "forms/Main.rc".
fs::path ResWithExtension(const std::string& name, const char* ext)
{
    fs::path p(name);
    p.replace_extension(ext);
    return p;
}

} // namespace

void TAddResourceIDs::SetExecute(bool on)
{
    if (!on || execute_ || Loading()) {
        if (!on)
            execute_ = false;
        return;
    }
    execute_ = false;
    TComponent* form = Owner();
    if (!form)
        return;
    if (OnLocalise) {
        try {
            ResNumbering n{*this, *form};
            // An exception from the event ends the walk and goes no further; execute_ stays false,
            // so the run can be started again.
            n.All();
        } catch (...) {
        }
        return;
    }
    // Counting must start above 0, because 0 marks a text without a number.
    if (StartID <= 0 || Filename.empty())
        return;
    const fs::path rcPath = ResWithExtension(Filename, ".rc");
    const fs::path rciPath = ResWithExtension(Filename, ".rci");
    const fs::path incPath = ResWithExtension(Filename, ".inc");
    // The files are written beside their places and renamed into place once all three are whole.
    auto temp = [](const fs::path& p) { return fs::path(p.string() + ".tmp"); };
    const int startBefore = StartID;
    try {
        {
            TTextStream rc(temp(rcPath));
            TTextStream rci(temp(rciPath));
            // Names the final .rci file, not the temporary one, as the script is read only after
            // the renames.
            rc.Write("#include " + ResQuoted(rciPath.filename().string()) + "\r\n");
            rc.WriteLn("STRINGTABLE");
            rc.WriteLn("BEGIN");
            TTextStream inc(temp(incPath));
            ResNumbering n{*this, *form, &rc, &rci, &inc};
            n.All();
            inc.Close();
            rc.WriteLn("END");
            rc.Close();
            rci.Close();
        }
        fs::rename(temp(rcPath), rcPath);
        fs::rename(temp(rciPath), rciPath);
        fs::rename(temp(incPath), incPath);
        execute_ = true;
    } catch (...) {
        // The error_code overloads do not throw when a file is absent, so every removal is tried
        // and StartID is restored for the next attempt.
        std::error_code ec;
        fs::remove(temp(rcPath), ec);
        fs::remove(temp(rciPath), ec);
        fs::remove(temp(incPath), ec);
        StartID = startBefore;
    }
}

// When All passes a fresh number whose text cannot be found yet, the caption stays as it is.
void TAddResourceIDs::SetFormCaptionResourceID(int id)
{
    formCaptionID_ = id;
    std::string text;
    if (id != 0)
        if (TCustomForm* f = dynamic_cast<TCustomForm*>(Owner()))
            if (ResourceControlText(static_cast<unsigned>(id), text))
                f->SetCaption(text);
}

// Execute sets the field directly, so reading a stored True does not start a numbering run, while
// the caption number goes through its setter and may change the caption.
bool TAddResourceIDs::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "StartID")
        StartID = static_cast<int>(value.AsInteger());
    else if (std::string_view(name) == "Filename")
        Filename = value.AsString();
    else if (std::string_view(name) == "Prefix")
        Prefix = value.AsString();
    else if (std::string_view(name) == "Execute")
        execute_ = value.AsBool();
    else if (std::string_view(name) == "FormCaptionResourceID")
        SetFormCaptionResourceID(static_cast<int>(value.AsInteger()));
    else
        return TComponent::SetProperty(name, value);
    return true;
}

void RegisterAddResID() { RegisterVclClass<TAddResourceIDs>("TAddResourceIDs", "TComponent"); }
