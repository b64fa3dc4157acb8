#pragma once
// The project configuration: the ini file "qvx_v160.ini" of a project folder.
#include "engine/base/tString.h"

class tProjCfg {
public:
    tProjCfg() = default;
    virtual ~tProjCfg() = default;

    // Reads the plotting scale ("Plotting", "Scale"; 1000 when missing or zero) of the open
    // project.
    void LoadConfig();
    // Writes what the object holds back to the file (the plotting scale is not written).
    void SaveConfig();
    double PlottingScale() const { return scale_; }
    void PlottingScale(double scale) { scale_ = scale; }

    // Reads a key of the file in the folder (none: the open project's folder): 1 and the value
    // when the key exists, else 0 with the value unchanged.
    static int Get(const tString& section, const tString& key, tString& value, const tString* folder = nullptr);
    static int Get(const tString& section, const tString& key, long& value, const tString* folder = nullptr);
    // Writes the value as text: 1 when written.
    static int Put(const tString& section, const tString& key, const tString& value, const tString* folder = nullptr);
    static int Put(const tString& section, const tString& key, long value, const tString* folder = nullptr);

    // The file's path in the folder (none: the open project's folder); empty when there is none.
    static tString FilePath(const tString* folder);

private:
    double scale_ = 1000;
};
