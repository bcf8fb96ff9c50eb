#pragma once

#include "transforms/transformprototypes.h"

// The program's transform classes, in their fixed order of construction.
TransformFactories transformFactories();
