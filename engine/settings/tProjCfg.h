#pragma once
// The project configuration file "qvx_v160.ini" (tProjCfg) and the options file "options.ini"
// (tProjOptns) of a project folder.
//
// The static operations use the file of the open project, or the file of the same name in the
// folder the caller passes. Every operation answers nonzero on success and changes its output only
// on success (tProjOptns::Get empties it for a missing value). Values lose their line breaks when
// written. Reals are written "%.12f", the null real as "<Null>"; a text "<Null>" reads back as the
// null real.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

class tProjCfg {
public:
    tProjCfg() = default;
    virtual ~tProjCfg() = default;

    // Reads the header lists (section "Headers") and the plot scale ("Plotting", "Scale"; 1000 when
    // missing, null or 0) of the open project.
    void LoadConfig();
    // Writes the header lists back in place of the file's "Headers" section.
    void SaveConfig();

    // Copies of the header lists: nonzero when both are non-empty and of equal length.
    int GetHeaderLists(tArrayOfStrings& names, tArrayOfStrings& values) const;
    // Replaces the lists (memory only; they are written at the next save).
    void PutHeaderLists(const tArrayOfStrings& names, const tArrayOfStrings& values);
    // The header of that name, compared without regard to case: 0 when there is none (none is
    // added).
    int PutHeader(const tString& name, const tString& value);
    // Sets the value to the empty text, then to the header's value when there is one.
    int GetHeader(const tString& name, tString& value) const;
    // Replaces every header value by its report macros' expansion, then saves.
    void ExpandHeaderMacros();

    // The plot scale as 1 : scale; null until a project is loaded.
    const tRatio& PlotScale() const { return plotScale_; }
    double PlottingScale() const { return plotScale_.IsNull() ? 1000 : plotScale_.Denominator(); }
    void PlottingScale(double scale) { plotScale_ = tRatio(1, scale); }

    static int Get(const tString& section, const tString& key, tString& value, const tString* folder = nullptr);
    static int Put(const tString& section, const tString& key, const tString& value, const tString* folder = nullptr);
    static int Put(const tString& section, const tString& key, const char* value, const tString* folder = nullptr)
    {
        return Put(section, key, tString(value), folder);
    }
    static int Get(const tString& section, const tString& key, int& value, const tString* folder = nullptr);
    static int Put(const tString& section, const tString& key, int value, const tString* folder = nullptr);
    static int Get(const tString& section, const tString& key, long& value, const tString* folder = nullptr);
    static int Put(const tString& section, const tString& key, long value, const tString* folder = nullptr);
    static int Get(const tString& section, const tString& key, double& value, const tString* folder = nullptr);
    static int Put(const tString& section, const tString& key, double value, const tString* folder = nullptr);
    // Four reals "a,b,c,d" (project file only): exactly four numbers, each comma right after its
    // number.
    static int Get(const tString& section, const tString& key, double& a, double& b, double& c, double& d);
    static int Put(const tString& section, const tString& key, double a, double b, double c, double d);

    // Enumerations through their integer form (project file only).
    template <typename E>
    static int GetEnum(const tString& section, const tString& key, E& value)
    {
        int v = 0;
        if (!Get(section, key, v)) return 0;
        value = static_cast<E>(v);
        return 1;
    }
    template <typename E>
    static int PutEnum(const tString& section, const tString& key, E value)
    {
        return Put(section, key, static_cast<int>(value));
    }

    // Remove a key, or a whole section (project file only).
    static int Delete(const tString& section, const tString& key);
    static int Delete(const tString& section);

    // "qvx_v160.ini".
    static tString FileName();
    // The file's path in the folder (none: the open project's folder); empty when there is none.
    static tString FilePath(const tString* folder);

private:
    tArrayOfStrings headerNames_;
    tArrayOfStrings headerValues_;
    tRatio plotScale_;
};

class tProjOptns {
public:
    // As tProjCfg::Get on "options.ini", except that a missing value empties the text (the answer
    // is still 0).
    static int Get(const tString& section, const tString& key, tString& value, const tString* folder = nullptr);
    static int Put(const tString& section, const tString& key, const tString& value, const tString* folder = nullptr);
};
