#pragma once
// What the folder and file chooser hands a chosen file to: the import
// window implements it (path and name boxes shown in bold, OK enabled, its
// own file buttons hidden).
#include <QString>

namespace pontera {

struct ImportFileTarget {
    virtual ~ImportFileTarget() = default;
    // folder ends with "/" (a root stays "/"); name is the file name alone.
    virtual void ShowChosenFile(const QString& folder, const QString& name) = 0;
};

}  // namespace pontera
