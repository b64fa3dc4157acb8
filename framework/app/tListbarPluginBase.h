#pragma once
// List bar plug-ins: a list bar item that names a plug-in's message runs the plug-in with the item's
// parameter text. tRunListbarPlugin starts the program or opens the document the text names.
#include "engine/base/tString.h"
#include "platform/win/wintypes.h"

class tListbarPluginBase {
public:
    tListbarPluginBase(const CString& name, int flag = 0) : m_name(name), m_flag(flag) {}
    virtual ~tListbarPluginBase() = default;

    const CString& Name() const { return m_name; }
    int Flag() const { return m_flag; }

    // wParam 1 with lParam the address of the item's parameter text (a CString) runs the plug-in
    // with that text and answers Run's answer; anything else answers 0.
    LRESULT Dispatch(WPARAM wParam, LPARAM lParam);
    // Edits the parameter text and answers the new one (the framework asks for it in its text
    // entry dialog; Cancel keeps the text).
    virtual CString EditProperties(const CString& parameters);
    // Nonzero when it ran.
    virtual int Run(const CString& parameters) = 0;

private:
    CString m_name;
    int m_flag;
};

class tRunListbarPlugin : public tListbarPluginBase {
public:
    tRunListbarPlugin() : tListbarPluginBase("Run") {}
    // Starts the program or opens the document (no shell); nonzero when it was started.
    int Run(const CString& parameters) override;
};
