// kolvix-convert: the whole command, on the given arguments (UTF-8) and streams.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Exit status: 0 when all went well, 1 when a file could not be read or written, 2 for a
// usage error. `processEnds`: the program ends right after, so what it loaded need not be freed.
int KolvixConvert(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out,
                  std::FILE* err, bool processEnds = false);

// Closes standard output at the end of the program, as every careful tool does: what could not
// be written there after all is said, and `status` becomes 1.
int CloseStandardOutput(int status);
