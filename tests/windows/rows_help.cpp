#include "tests/windows/WindowTable.h"

namespace windowtable {

std::vector<WindowCase> HelpRows() { return {}; }

}  // namespace windowtable
