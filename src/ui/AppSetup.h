#pragma once

// Program-wide look set once at start-up (the program and the tests alike): the Chinese font
// families the windows name map to a font that renders and prints Chinese.
void setUpApplicationLook();
