#pragma once

// The program's start-up: the window template with its event bindings, the globals with the exit
// routine that frees them, and the main window, created, laid out and shown. Returns once the
// window's Created and Resized handlers have run.
void StartProgram();

// The program entry: starts the program, runs until its window is closed, and answers 0.
int ProgramEntry();
