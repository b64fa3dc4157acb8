#pragma once
// The import dialog's Road page: a road from a TDF road file, from a data collector file (DC or
// SDR33) picked on disk or taken from a connected field device, and from a project of the office
// exchange server. The reading of the files is the road editor's; these filters find the file,
// hand it over and have the main form's road list refreshed.
#include "road/exchange/SysImport.h"

#include <string>

class TButton;
class TListBox;

// The list of a project's road alignments, from which the exchange import takes one.
class TAlignmentListForm : public TPellamForm {
    VCL_CLASS(TAlignmentListForm)
public:
    explicit TAlignmentListForm(TComponent* owner);
    TListBox* AlignmentList = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
};

// The free name for a data collector file taken into the folder: the folder, the name and ".DC";
// while a file of that name exists (in any case of its extension), "-2", "-3" ... added to the name.
std::string FreeDCName(const std::string& folder, const std::string& name);

class TImportTDF : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    // A cancelled dialog answers true.
    bool Execute(std::string& folder) override;
    bool IsEnabled() override;
};

// A DC file (the SDR33 filter shares all but its texts, extension and cancelled answer).
class TImportDCfile : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    // A cancelled dialog answers true.
    bool Execute(std::string& folder) override;
    bool IsEnabled() override;

protected:
    bool ImportChosen(std::string& folder, unsigned filterText, const char* defaultExt, bool cancelledAnswer);
};

class TImportSDR33file : public TImportDCfile {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    // A cancelled dialog answers false.
    bool Execute(std::string& folder) override;
};

// The data collector files picked on a connected field device: each DC file moved into the data
// files folder under a free name with its ".job" and ".dco" files, the first one imported.
class TImportDC : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute(std::string& folder) override;
    bool IsEnabled() override;
};

// A road alignment of a project of the office exchange server, written by the server as a TDF
// file in the project folder and imported from it.
class TImportFromCorvaneExchange : public TImportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute(std::string& folder) override;
    bool IsEnabled() override;
};
