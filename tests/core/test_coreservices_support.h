#pragma once
// Fixture of the core-services tests: the program's database of the shared
// test support.
#include "tests/support/ProgramDbTest.h"

class CoreDbTest : public testsupport::ProgramDbTest {};
