#pragma once

// The program entry: loads the window, runs until it is closed, and answers 0.
int ProgramEntry();
