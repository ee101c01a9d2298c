#pragma once

// Program-wide look set once at start-up (the program and the tests alike): the Chinese font
// families the windows name map to a font that renders and prints Chinese, and Qt's own dialogs,
// menus and buttons speak Chinese. Enter on a focused push button of a window presses it, as Space
// does.
void setUpApplicationLook();

// Loads Qt's own Chinese texts (qtbase_zh_CN) once; false when they are not installed, and Qt then
// speaks English.
bool installQtTranslation();

// Before the application object exists: Qt's own date texts (the file dialogs') follow the
// Chinese form.
void prepareProcessLocale();
