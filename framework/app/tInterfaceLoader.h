#pragma once
// tInterfaceLoader<T>: a connection to another program of the suite through automation, by the
// program id T::Name(). IsAlive asks the connection for the member T::TestFunction() and drops a
// connection that does not answer; Interface answers a live connection, making one when there is
// none (null when the program cannot be reached).
#include "platform/com/Dispatch.h"

#include <string>

template <class T>
class tInterfaceLoader {
public:
    bool IsConnected() const { return static_cast<bool>(m_dispatch); }

    bool IsAlive()
    {
        if (!m_dispatch) return false;
        DISPID id = DISPID_UNKNOWN;
        if (FAILED(DispatchGetID(m_dispatch, T::TestFunction(), &id))) {
            m_dispatch = nullptr;
            return false;
        }
        return true;
    }

    IDispatch* Interface()
    {
        if (m_dispatch && IsAlive()) return m_dispatch;
        IDispatch* made = nullptr;
        CLSID clsid{};
        if (FAILED(CLSIDFromProgID(T::Name(), &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&made))))
            return nullptr;
        m_dispatch.Attach(made);
        return m_dispatch;
    }

    void Release() { m_dispatch = nullptr; }

private:
    _com_ptr_t<IDispatch> m_dispatch;
};

// The road design link program and the feature code library converter, as the framework reaches
// them. Each call answers 0 when the program cannot be reached or refuses.
struct IOlePellam {
    static const char* Name() { return "Corvane.Pellam"; }
    static const char* TestFunction() { return "CanCloseProject"; }
    static int Execute(IDispatch* link, const std::string& projectFolder);
    static int CanCloseProject(IDispatch* link);
    static int CloseProject(IDispatch* link);
};

// The terrain model link. Each call answers 0 (or an empty text) when the link cannot be reached or
// refuses, the questions 1 for yes; Execute throws _com_error when the link fails or raises.
struct IOleContour {
    static const char* Name() { return "Corvane.Contour"; }
    static const char* TestFunction() { return "Version"; }
    static int SetSurfacePath(IDispatch* link, const std::string& folder);
    static int SurfaceExists(IDispatch* link, const std::string& surface);
    static int GetSurfaceNameCount(IDispatch* link);
    // Indexes count from 1.
    static std::string GetSurfaceName(IDispatch* link, int index);
    static int SurfaceIsEditable(IDispatch* link, int index);
    static int NewSurface(IDispatch* link, const std::string& surface, int append);
    static std::string GetCoordFileName(IDispatch* link);
    static std::string GetBreakFileName(IDispatch* link);
    static void Execute(IDispatch* link, const std::string& surface);
};

class tPellamInterface {
public:
    static tInterfaceLoader<IOlePellam>& Global();
};

class tContourInterface {
public:
    static tInterfaceLoader<IOleContour>& Global();
};
