#include "tests/windows/WindowTable.h"

namespace windowtable {

std::vector<WindowCase> ReportRows() { return {}; }

}  // namespace windowtable
