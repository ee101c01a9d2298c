#pragma once

// Applies the program's skin number n to every window of the run.
void applySkin(int skinNumber);
