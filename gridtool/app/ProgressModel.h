#pragma once
// Progress of a long operation: what the operation reports to (range, step, position, caption text)
// and the cancel request it polls. ProgressModel keeps the state and the percentage label without
// any window; the progress window of the windowed program shows it and pumps messages in Pump.
#include <string>

namespace drummel {

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStep(int step) = 0;
    virtual int SetPos(int position) = 0;  // answers the previous position
    virtual int StepIt() = 0;              // answers the previous position
    // Whether Cancel was asked for since the last call; the request is cleared.
    virtual bool CheckCancel() = 0;
    virtual void SetText(const std::string& text) = 0;
};

class ProgressModel : public IProgress {
public:
    void SetRange(int lower, int upper) override;
    void SetStep(int step) override;
    int SetPos(int position) override;
    int StepIt() override;
    bool CheckCancel() override;
    void SetText(const std::string& text) override { text_ = text; }

    // The Cancel button and Esc.
    void RequestCancel() { cancelRequested_ = true; }

    int Lower() const { return lower_; }
    int Upper() const { return upper_; }
    int Step() const { return step_; }
    int Position() const { return position_; }
    const std::string& Text() const { return text_; }
    // The percentage label: the whole part of (position - lower) * 100 / (upper - lower), at most
    // 100, followed by a percent sign.
    const std::string& Label() const { return label_; }
    // How often the label text changed (it is replaced only when it differs).
    int LabelChanges() const { return labelChanges_; }

protected:
    // Lets pending window messages through; nothing without a window.
    virtual void Pump() {}

private:
    void updateLabel();

    int lower_ = 0, upper_ = 100, step_ = 10, position_ = 0;
    bool cancelRequested_ = false;
    std::string text_;
    std::string label_ = "100.0%";
    int labelChanges_ = 0;
};

} // namespace drummel
