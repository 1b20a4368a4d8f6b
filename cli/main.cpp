// The entry of kolvix-convert: arguments as UTF-8, binary standard streams.
#include "convert.h"
#include "files.h"

#ifdef _WIN32
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, argument.data(), size, nullptr, nullptr);
        argument.resize(argument.size() - 1); // the terminating null
        arguments.push_back(argument);
    }
    UseBinaryStandardStreams();
    return CloseStandardOutput(KolvixConvert(arguments, stdin, stdout, stderr, true));
}
#else
#include <csignal>

int main(int argc, char** argv) {
    // A file grown past its size limit is a write error to report, not a reason to die.
    std::signal(SIGXFSZ, SIG_IGN);
    return CloseStandardOutput(KolvixConvert(std::vector<std::string>(argv + 1, argv + argc), stdin,
                                             stdout, stderr, true));
}
#endif
