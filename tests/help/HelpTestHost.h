#pragma once
// A stand-in for the main window as the help windows see it.
#include "help/HelpHost.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace helptest {

class FakeHost : public HelpHost {
public:
    QWidget* HelpOwner() const override { return owner.get(); }
    int WorkAreaWidthTwips() const override { return workArea; }
    void SetTrainingEnabled(bool enabled) override
    {
        trainingEnabled = enabled;
        trainingCalls.push_back(enabled);
    }

    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    int workArea = 19200;  // 1280 pixels
    bool trainingEnabled = true;
    std::vector<bool> trainingCalls;
};

} // namespace helptest
