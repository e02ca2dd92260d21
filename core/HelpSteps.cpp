/*
 * Stores the help panel pointer; setting it neither takes ownership nor deletes.
 */
#include "core/HelpSteps.h"

namespace {
HelpSteps* gHelpSteps = nullptr;
}

HelpSteps* GetHelpSteps() { return gHelpSteps; }
void SetHelpSteps(HelpSteps* steps) { gHelpSteps = steps; }
