#pragma once

// Fills the program-wide map from unit name to unit that the units transform reads. Called once,
// at start-up, before the first transform exists.
void buildUnitIndex();
