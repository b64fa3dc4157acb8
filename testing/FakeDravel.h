#pragma once
// A scripted device connection component for tests: while a FakeDravel lives, "Corvane.Dravel" in
// the class table creates it instead of the installed component. It answers a connected device's
// type, software version (major * 100 + minor) and expected extension, hands out the scripted
// downloads, records every file it receives (with the file's contents, read at once) and can
// refuse. Without a connected device every member raises "No field device is connected.".
#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace suite_testing {

class FakeDravel {
public:
    struct Received {
        std::string kind;    // the upload kind as text ("3" ... "11", "DC"), or "files"
        std::string device;  // the device name the upload named
        std::string path;
        std::string contents;
    };
    struct Script {
        bool connected = true;
        bool refuse = false;  // the device refuses every upload
        int deviceType = 2;
        long version = 1070;
        std::string extension = "dc";
        std::vector<std::pair<int, std::string>> downloads;  // kind and path of each downloaded file
        std::vector<Received> received;
        std::vector<std::string> asked;  // the device names DeviceInfo was asked for
        // SetOwner: the title and owner it was given.
        std::string ownerTitle;
        long owner = 0;
        // SelectFiles: the files it answers, and the folder, interface version and kind list
        // (zero-separated) it was asked with.
        std::vector<std::string> selection;
        std::string selectFolder;
        long selectVersion = 0;
        std::u16string selectKinds;
        long selectWindow = 0;
        // SaveFiles: the requests it makes of the save-as callback, in order; the file kind and job
        // it was given; the files the callback answered (each read at once).
        struct SaveRequest {
            std::string job, fileTypeText;
            long deviceVersion = 0;
            long fileTypeCode = 0;
        };
        std::vector<SaveRequest> saveRequests;
        std::string saveKind, saveJob;
        long saveWindow = 0;
        std::vector<Received> saved;
    };

    FakeDravel() : script_(std::make_shared<Script>())
    {
        CLSID clsid{};
        if (ComClassTable::FindProgID(kProgId, &clsid)) {
            clsid_ = clsid;
            previous_ = ComClassTable::Creator(clsid);
        }
        std::shared_ptr<Script> script = script_;
        ComClassTable::Register(clsid_, kProgId, [script](IUnknown* outer, REFIID riid, void** ppv) -> HRESULT {
            if (!ppv) return E_POINTER;
            *ppv = nullptr;
            if (outer) return CLASS_E_NOAGGREGATION;
            Component* made = new Component(script);
            made->AddRef();
            const HRESULT hr = made->QueryInterface(riid, ppv);
            made->Release();
            return hr;
        });
    }
    ~FakeDravel()
    {
        if (previous_)
            ComClassTable::Register(clsid_, kProgId, previous_);
        else
            ComClassTable::Unregister(clsid_);
    }
    FakeDravel(const FakeDravel&) = delete;
    FakeDravel& operator=(const FakeDravel&) = delete;

    Script& script() { return *script_; }

private:
    static constexpr const char* kProgId = "Corvane.Dravel";

    class Component final : public DispatchObject<IDispatch> {
    public:
        explicit Component(std::shared_ptr<Script> script) : script_(std::move(script))
        {
            Members().AddProperty("DeviceConnected", [this](const DispatchArgs&, _variant_t& r) {
                r = _variant_t(script_->connected);
            });
            Members().AddMethod("Download", 1, [this](const DispatchArgs&, _variant_t& r) {
                Reach();
                std::string lines;
                for (const auto& [kind, path] : script_->downloads) lines += std::to_string(kind) + "|" + path + "\n";
                r = _variant_t(lines.c_str());
            });
            Members().AddMethod("Upload", -1, [this](const DispatchArgs& args, _variant_t& r) {
                Reach();
                for (const _variant_t& a : args) Receive("files", "", static_cast<std::string>(_bstr_t(a)));
                r = _variant_t(true);
            });
            Members().AddMethod("DeviceInfo", 1, [this](const DispatchArgs& args, _variant_t& r) {
                script_->asked.push_back(args.empty() ? std::string() : static_cast<std::string>(_bstr_t(args[0])));
                Reach();
                const std::string info = std::to_string(script_->deviceType) + "|" + std::to_string(script_->version) +
                                         "|" + script_->extension;
                r = _variant_t(info.c_str());
            });
            Members().AddMethod("UploadFile", 3, [this](const DispatchArgs& args, _variant_t& r) {
                Reach();
                if (args.size() != 3) throw _com_error(E_INVALIDARG);
                Receive(static_cast<std::string>(_bstr_t(args[0])), static_cast<std::string>(_bstr_t(args[1])),
                        static_cast<std::string>(_bstr_t(args[2])));
                r = _variant_t(true);
            });
            Members().AddMethod("StandAloneApp", 0, [this](const DispatchArgs&, _variant_t& r) {
                Reach();
                r = _variant_t(true);
            });
            Members().AddMethod("SetOwner", 2, [this](const DispatchArgs& args, _variant_t& r) {
                Reach();
                if (args.size() != 2) throw _com_error(E_INVALIDARG);
                script_->ownerTitle = static_cast<std::string>(_bstr_t(args[0]));
                script_->owner = static_cast<long>(args[1]);
                r = _variant_t(true);
            });
            // SelectFiles (window, 4, folder, interface version, kind list): the selection as a
            // zero-separated file list.
            Members().AddMethod("SelectFiles", 5, [this](const DispatchArgs& args, _variant_t& r) {
                Reach();
                if (args.size() != 5) throw _com_error(E_INVALIDARG);
                script_->selectWindow = static_cast<long>(args[0]);
                script_->selectFolder = static_cast<std::string>(_bstr_t(args[2]));
                script_->selectVersion = static_cast<long>(args[3]);
                script_->selectKinds = std::u16string(_bstr_t(args[4]).view());
                std::u16string list;
                for (const std::string& name : script_->selection) {
                    list += _bstr_t(name).view();
                    list += u'\0';
                }
                list += u'\0';
                r = _variant_t(_bstr_t(std::u16string_view(list)));
            });
            // SaveFiles (window, 0, file kind, job, save-as callback): asks the callback for each
            // scripted request and records the files it answers; false when it aborts.
            Members().AddMethod("SaveFiles", 5, [this](const DispatchArgs& args, _variant_t& r) {
                Reach();
                if (args.size() != 5) throw _com_error(E_INVALIDARG);
                script_->saveWindow = static_cast<long>(args[0]);
                script_->saveKind = static_cast<std::string>(_bstr_t(args[2]));
                script_->saveJob = static_cast<std::string>(_bstr_t(args[3]));
                _variant_t object;
                object.ChangeType(VT_DISPATCH, &args[4]);
                _com_ptr_t<IDispatch> callback(object.pdispVal);
                bool ok = true;
                for (const auto& q : script_->saveRequests) {
                    _variant_t files;
                    try {
                        files = DispatchCall(callback, "SaveAs",
                                             {_variant_t(q.job.c_str()), _variant_t(q.fileTypeText.c_str()),
                                              _variant_t(q.deviceVersion), _variant_t(q.fileTypeCode)});
                    } catch (const _com_error&) {
                        ok = false;
                        break;
                    }
                    const _bstr_t answer(files);
                    const std::u16string_view text = answer.view();
                    std::size_t at = 0;
                    while (at < text.size() && text[at] != u'\0') {
                        std::size_t end = text.find(u'\0', at);
                        if (end == std::u16string_view::npos) end = text.size();
                        const std::string path = _bstr_t(text.substr(at, end - at)).str();
                        std::ifstream in(path, std::ios::binary);
                        script_->saved.push_back(Received{q.fileTypeText, q.job, path,
                                                          std::string(std::istreambuf_iterator<char>(in),
                                                                      std::istreambuf_iterator<char>())});
                        at = end + 1;
                    }
                }
                r = _variant_t(ok);
            });
        }

    private:
        void Reach() const
        {
            if (!script_->connected)
                throw _com_error(E_FAIL, _bstr_t("No field device is connected."), _bstr_t(kProgId));
        }
        void Receive(const std::string& kind, const std::string& device, const std::string& path)
        {
            if (script_->refuse) throw _com_error(E_FAIL, _bstr_t("The device refused the file."), _bstr_t(kProgId));
            std::ifstream in(path, std::ios::binary);
            if (!in) throw _com_error(E_FAIL, _bstr_t(("The file " + path + " cannot be read.").c_str()), _bstr_t(kProgId));
            Received got{kind, device, path,
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
            script_->received.push_back(std::move(got));
        }
        std::shared_ptr<Script> script_;
    };

    std::shared_ptr<Script> script_;
    CLSID clsid_ = MakeGuid("{6E2B9C41-7F35-4A1D-8B60-2D4F8E1A7C93}");
    ComCreateFunction previous_;
};

} // namespace suite_testing
