#pragma once
// Per command of the main window, in one place: what is set first (mode
// variables, help steps), the target window's caption, modal or not, and
// what follows when the opener returns. The target windows belong to other
// subsystems and arrive as openers keyed by OpenerKey.
#include <QString>
#include <functional>
#include <vector>

class HelpSteps;

// What the steps after a target need of the main window.
class NavigationHost {
public:
    virtual ~NavigationHost() = default;
    virtual void Form_Activate() = 0;
    virtual void SetMenuItemEnabled(const QString& name, bool enabled) = 0;
    virtual void SetNormalPointer() = 0;
};

struct NavigationEntry {
    QString Command;     // the menu item, or "Toolbar1:<key>" for a toolbar variant
    QString OpenerKey;   // the opener that shows the target
    std::function<void()> SetFirst;
    QString Caption;     // the target's caption; empty when the target keeps its own
    bool Modal = true;
    std::function<void(NavigationHost&)> After;
};

const std::vector<NavigationEntry>& NavigationTable();
// The entry of a command, or null.
const NavigationEntry* FindNavigationEntry(const QString& command);

// Runs a help step when the help panel is installed.
void RunHelpStep(const std::function<void(HelpSteps&)>& step);
