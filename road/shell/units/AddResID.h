#pragma once
// The design aid that numbers the texts of a form: switched on, it gives every caption, hint,
// filter and title of the form's resource-aware components without a number the next number
// from StartID, stores the numbers back into the components, and writes the resource script
// (.rc), its definitions (.rci) and the constants (.inc) for the language library; or, with
// OnLocalise set, lets that event choose each number and writes nothing.
#include "platform/vcl/Classes.h"

#include <functional>
#include <string>

using TLocaliseEvent = std::function<void(const std::string& localisedString, const std::string& formName,
                                          const std::string& formCaption, const std::string& componentType,
                                          const std::string& componentName, int& stringNumber)>;

class TAddResourceIDs : public TComponent {
    VCL_CLASS(TAddResourceIDs)
public:
    using TComponent::TComponent;
    TLocaliseEvent OnLocalise;
    int StartID = 0;
    std::string Filename;
    std::string Prefix;
    bool Execute() const { return execute_; }
    // True (from false, not while loading): numbers the form's texts and writes the files; it
    // stays true only when the files were written. Any failure leaves it false and no file
    // behind.
    void SetExecute(bool on);
    int FormCaptionResourceID() const { return formCaptionID_; }
    // Stores the number and, when it is not 0 and the owner is a form, shows text n as the
    // form's caption (the caption stays when the text is missing).
    void SetFormCaptionResourceID(int id);
    bool SetProperty(const std::string& name, const TPropValue& value) override;

private:
    bool execute_ = false;
    int formCaptionID_ = 0;
};

void RegisterAddResID();
