#include "tests/windows/WindowTable.h"

namespace windowtable {

std::vector<WindowCase> MapWindowRows() { return {}; }

}  // namespace windowtable
