#pragma once
// The converter's settings: numbered values in two sections of the application's profile
// (HKEY_CURRENT_USER\Software\Corvane\Ruxtal\<section> once the application named its registry
// key). A setting's value name and the section names are numbered texts of the resource library.
#include <string>

// The converter's numbered texts from its resource library; empty when the number is missing.
std::string RuxtalText(unsigned id);

class CConverterSettings {
public:
    enum tSection { A, B };

    CConverterSettings();

    int ReadInt(tSection section, unsigned setting, int defaultValue) const;
    // Section A's text without a default is empty when nothing is stored.
    std::string ReadText(tSection section, unsigned setting, const std::string& defaultValue = std::string()) const;
    // A text of section A read as a whole number or a real (0 when it is none).
    long ReadTextAsInt(unsigned setting, const std::string& defaultValue = std::string()) const;
    double ReadTextAsReal(unsigned setting, const std::string& defaultValue = std::string()) const;
    void WriteInt(tSection section, unsigned setting, int value) const;
    void WriteText(tSection section, unsigned setting, const std::string& value) const;

private:
    const std::string& name(tSection section) const { return section == A ? sectionA_ : sectionB_; }

    std::string sectionA_;
    std::string sectionB_;
};

// The shared configuration folder, read once at start-up (empty when not found).
const std::string& ConverterConfigFolder();
// Reads HKEY_LOCAL_MACHINE\Software\Corvane\Share "SharedFilesLocation" and appends "Config\".
void LoadConverterConfigFolder();
