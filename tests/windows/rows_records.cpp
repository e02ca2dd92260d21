#include "tests/windows/WindowTable.h"

namespace windowtable {

std::vector<WindowCase> RecordRows() { return {}; }

}  // namespace windowtable
