/*
 * Keeps the wrapped widget by a guarded pointer, without owning it.
 */
#include "comunits/grids/uGridInterfaced.h"

namespace comunits {

TGridInterfaced::TGridInterfaced(QWidget* grid) : FControl(grid) {}

TGridInterfaced::~TGridInterfaced() = default;

}  // namespace comunits
