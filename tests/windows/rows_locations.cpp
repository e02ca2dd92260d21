#include "tests/windows/WindowTable.h"

namespace windowtable {

std::vector<WindowCase> LocationRows() { return {}; }

}  // namespace windowtable
