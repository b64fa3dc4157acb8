#pragma once
// The about box of the road link program, with the version numbers of the program file.
#include "road/shell/units/PellamForms.h"

#include <string>

class TImage;
class TLabel;
class TButton;

// The version block of a file.
class TResourceInfo {
public:
    explicit TResourceInfo(std::string fileName) : fileName_(std::move(fileName)) {}
    // Major, minor, release and build; false when the file has no version information.
    bool GetVersion(int& major, int& minor, int& release, int& build) const;

private:
    std::string fileName_;
};

// The maker's web site that the web page label opens.
inline constexpr const char* VesqorWebAddress = "https://www.corvane.example/";

class TAboutForm : public TPellamForm {
    VCL_CLASS(TAboutForm)
public:
    TAboutForm(TComponent* owner, const std::string& programFile);
    TImage* Picture = nullptr;
    TLabel* ProductName = nullptr;
    TLabel* SuiteName = nullptr;
    TLabel* Build = nullptr;
    TLabel* Copyright = nullptr;
    TLabel* Rights = nullptr;
    TLabel* Component = nullptr;
    TLabel* WebPage = nullptr;
    TButton* OK = nullptr;
    // Opens the web site with the desktop's opener.
    void WebPageClick();
};

// The program file the about box reads its build from (set at start-up; empty: none).
std::string& VesqorProgramFile();
void InstallAboutBoxCommand();
