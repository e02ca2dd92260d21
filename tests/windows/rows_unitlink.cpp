#include "tests/windows/WindowTable.h"

namespace windowtable {

std::vector<WindowCase> UnitRows() { return {}; }

}  // namespace windowtable
