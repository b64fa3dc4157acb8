#pragma once
// The editor's settings under "Software\Corvane\FeatureCodeLibrary\1.00" (user hive, else the
// machine hive when reading): the view styles of four lists, the unit system and the recent
// library files; and the recent-file list of the File menu.
#include "platform/vcl/Menus.h"
#include "road/shell/units/SysDat.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFeatureCodeRegistry : public TSeeThruRegistry {
public:
    static const char* const BaseKey;

    // A missing key or value, a value of another type, or one outside 0 to 3 reads 0.
    int ReadViewStyle(const std::string& valueName);
    // Creates the key when missing; a key that cannot be opened is skipped silently.
    void WriteViewStyle(const std::string& valueName, int style);

    int FeatureCodeListViewStyle() { return ReadViewStyle("FeatureCodeListViewStyle"); }
    void SetFeatureCodeListViewStyle(int s) { WriteViewStyle("FeatureCodeListViewStyle", s); }
    int PointStyleListViewStyle() { return ReadViewStyle("PointStyleListViewStyle"); }
    void SetPointStyleListViewStyle(int s) { WriteViewStyle("PointStyleListViewStyle", s); }
    int LineStyleListViewStyle() { return ReadViewStyle("LineStyleListViewStyle"); }
    void SetLineStyleListViewStyle(int s) { WriteViewStyle("LineStyleListViewStyle", s); }
    int AnnotationStyleListViewStyle() { return ReadViewStyle("AnnotationStyleListViewStyle"); }
    void SetAnnotationStyleListViewStyle(int s) { WriteViewStyle("AnnotationStyleListViewStyle", s); }

    // The stored distance unit system as it is (the measurement unit judges its range); 0 when the
    // key or the value is missing or the value is of another type.
    int ReadMeasurementSystem();
    // Creates the key when missing; a key that cannot be opened is skipped silently.
    void WriteMeasurementSystem(int value);

    // The non-empty values "0" to "8" of the MruList key, in that order; a gap does not end it.
    std::vector<std::string> ReadMruList();
    // Replaces the MruList key by one holding the files as "0", "1", ...
    void WriteMruList(const std::vector<std::string>& files);

private:
    void forWriting();
};

// The program's settings object.
TFeatureCodeRegistry& FeatureCodeRegistry();

class TMruList {
public:
    static constexpr int MruMaxCount = 4;
    static constexpr int MruItemTag = 666;

    // The recent files are shown after separator in menu, before its last item.
    TMruList(TMenuItem* menu, TMenuItem* separator);
    ~TMruList();
    TMruList(const TMruList&) = delete;
    TMruList& operator=(const TMruList&) = delete;

    void Load();
    void Save();
    // Moves or puts the file at the front (a name differing only in letter case replaces the
    // listed one); the oldest beyond four goes.
    void Add(const std::string& fileName);
    void Remove(const std::string& fileName);
    void RebuildMenu();
    void MenuItemClick(TObject* sender);

    TMenuItem* Menu;
    TMenuItem* Separator;
    std::vector<std::string> Files;
    std::function<void(const std::string&)> OnOpen;

private:
    void AddMenuItem(int number, const std::string& caption);
};
