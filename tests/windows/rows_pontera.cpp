#include "tests/windows/WindowTable.h"

namespace windowtable {

std::vector<WindowCase> PonteraRows() { return {}; }

}  // namespace windowtable
