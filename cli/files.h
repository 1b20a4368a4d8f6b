// The converter's output file and its standard streams.
#pragma once

#include "paths.h"

#include <cstdio>
#include <string>

// Standard input and output without any translation of line ends.
void UseBinaryStandardStreams();

// The file that -o names, written the way a careful tool writes it.
// - A regular file (or one to be made) is written beside its place and moved there only on
//   Commit: until then it stays exactly as it was, and a file never committed is removed, on
//   SIGINT, SIGTERM, SIGHUP and SIGPIPE too. A symbolic link is followed: its target is
//   replaced, the link stays. The replaced file keeps its mode, owner and group. A file with
//   more than one name (hard links) is written into on Commit instead, so that every name keeps
//   it.
// - Anything else (a device, a pipe, a socket, /dev/stdout) is opened and written directly, as
//   the shell's redirection would.
class OutputFile {
  public:
    explicit OutputFile(const std::string& name);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // nullptr when it could not be opened; Error() says why.
    std::FILE* File() const { return file_; }
    // False when the finished output could not be put in place; Error() says why.
    bool Commit();
    const std::string& Error() const { return error_; }
    // What could not be kept of the old file (its owner), to be said once; empty if nothing.
    const std::string& Warning() const { return warning_; }

  private:
    void Fail(int error, const std::string& what = "");
    // Moves or copies the finished temporary file to the target; false with Error() set.
    bool PutInPlace();
    bool CopyInto(); // POSIX: for a file with more than one name
    // Windows: the temporary file, deleted when closed until now, is kept; false if it cannot be.
    bool KeepTemporary(std::FILE* file);

    std::string target_;          // where the output ends up: the link's target, if a link
    std::string temporary_;       // empty when writing directly
    bool intoPlace_ = false;      // written into the target on Commit, not renamed over it
    bool goesWhenClosed_ = false; // Windows: the system deletes the temporary file when closed
    std::FILE* file_ = nullptr;
    std::string error_, warning_;
};
