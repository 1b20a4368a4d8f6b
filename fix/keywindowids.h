// The key window's dialog and its controls, shared by the resource script and the code.
#pragma once

#define KeyDialog 10
#define KeyBox 11
#define KeyProblem 12
