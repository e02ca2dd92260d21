#pragma once
// What stands for the drive list of a chooser here: the home folder first,
// then the mounted volumes.
#include <QString>
#include <vector>

struct MachineDrive {
    QString label;
    QString folder;
    bool ready = true;
};

std::vector<MachineDrive> MachineDrives();
