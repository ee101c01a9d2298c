#pragma once

// The end of the program when the user's session ends (logout, shutdown, a closed terminal: SIGTERM,
// SIGHUP). The open windows close as their frame buttons would close them, top window first, so a
// window with unsaved work asks its question; once every window has closed, the event loop ends and
// what follows it (closing the database) runs. A window the user keeps open (取消 to its question,
// or a save that failed) keeps the program running as it was. Work in progress that offers 取消
// stops at its next step; other work runs to its end first. A question already on screen waits for
// its answer; other dialogs (an information box, the print or file dialog) are closed as their frame
// would close them. Ctrl+C (SIGINT) ends the event loop at once.
//
// Call once, after the application object exists and before its event loop starts.
void endProgramOnTerminationSignals();

// What the session's end starts; tests call it in place of the signal.
void closeWindowsToEndProgram();
