#pragma once
// The suite's one version, from the build (the project's VERSION): the
// intro, the main window's title and About show it.
#include <QString>

int VersionMajor();
int VersionMinor();
int VersionPatch();
// "major.minor", as the title and the intro show it.
QString VersionText();
