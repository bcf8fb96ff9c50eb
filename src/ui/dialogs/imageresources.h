#pragma once

// Registers the pictures of the small dialogs (":/images/…"), which live in a static library.
void initImageResources();
