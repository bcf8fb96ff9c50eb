#include "transforms/unitindex.h"

void buildUnitIndex() { }
