// Kolvix.exe started as its own process and used from outside, as a person would; and
// kolvix-convert.exe ended from outside.
#include "win/remote.h"
#include "win/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::wstring kolvix() {
    return BuiltProgram(L"..\\app\\Kolvix.exe");
}
} // namespace

TEST(Program, OpensItsWindowAndExitsWithZeroWhenClosed) {
    KolvixProcess program(kolvix());
    const HWND window = program.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), L"Kolvix");
    EXPECT_FALSE(IsZoomed(window) || IsIconic(window));
    const KolvixControls controls(window);
    for (HWND control : {controls.box1, controls.box2, controls.box3, controls.paste, controls.copy,
                         controls.toArabic, controls.toEnglish, controls.input, controls.output})
        EXPECT_TRUE(IsWindowVisible(control));
    EXPECT_EQ(program.Close(), 0u);
}

TEST(Program, ShowCommandMaximizesOrMinimizesTheWindow) {
    struct Case {
        int command;
        bool zoomed, iconic;
    };
    // The two minimizing commands differ here: SW_SHOWMINNOACTIVE must give a minimized window,
    // SW_MINIMIZE an ordinary one.
    for (const Case& c :
         {Case{SW_SHOWMAXIMIZED, true, false}, Case{SW_SHOWMINNOACTIVE, false, true},
          Case{SW_MINIMIZE, false, false}, Case{SW_SHOWNORMAL, false, false}}) {
        SCOPED_TRACE(c.command);
        KolvixProcess program(kolvix(), c.command);
        const HWND window = program.WaitForWindow();
        ASSERT_NE(window, nullptr);
        // IsZoomed and IsIconic return a BOOL, where a nonzero value other than 1 also means true;
        // comparing with FALSE gives a bool that can be compared with the case.
        EXPECT_EQ(IsZoomed(window) != FALSE, c.zoomed);
        EXPECT_EQ(IsIconic(window) != FALSE, c.iconic);
        EXPECT_EQ(program.Close(), 0u);
    }
}

TEST(Program, ABrokenLayoutShowsOneBoxAndExitsWithZero) {
    KolvixProcess program(BuiltProgram(L"KolvixBrokenLayout.exe"));
    // The closer has to exist before the wait: a message box keeps the process running until it is
    // answered.
    BoxCloser boxes(program.Id());
    EXPECT_EQ(program.WaitForExit(), 0u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Kolvixbrokenlayout");
    EXPECT_EQ(boxes.Boxes()[0].text, L"Layout line 4: TForm1 has no property Captoin.");
    EXPECT_EQ(FindProcessWindow(program.Id(), L"KolvixForm"), nullptr);
}

namespace {

#pragma pack(push, 2)
// One entry of an icon group as it lies in the resource. With the packing of 2 it takes 14 bytes;
// the default alignment would pad it to 16, and entries[1] and those after it would be read from
// the wrong place.
struct IconDirectoryEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The images of an icon group: (size, bits per pixel), in order.
std::vector<std::pair<int, int>> iconImages(HMODULE program, const wchar_t* name) {
    const HRSRC found = FindResourceW(program, name, MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    if (!found)
        return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(program, found)));
    // The group starts with three WORDs (reserved, type, count), so the count is at index 2 and
    // the entries begin at byte 6.
    const WORD count = reinterpret_cast<const WORD*>(data)[2];
    const auto* entries = reinterpret_cast<const IconDirectoryEntry*>(data + 6);
    std::vector<std::pair<int, int>> images;
    // The width is one byte, which cannot hold 256; the format writes 0 for that size.
    for (WORD i = 0; i < count; ++i)
        images.emplace_back(entries[i].width ? entries[i].width : 256, entries[i].bitCount);
    return images;
}

// Keeps the first name and ends the enumeration by returning FALSE. A resource known by number
// comes as an integer in the pointer's place, which must not be read as a string, so it is
// recorded as "#".
BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR parameter) {
    *reinterpret_cast<std::wstring*>(parameter) = IS_INTRESOURCE(name) ? L"#" : name;
    return FALSE;
}

} // namespace

TEST(Program, CarriesTheCommonControlsManifestAndItsTwoIcons) {
    // Loaded as data only: the resources can be read, but no code of the program runs.
    const HMODULE program = LoadLibraryExW(
        kolvix().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);

    const HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    // The length comes from SizeofResource because a resource need not end with a zero.
    const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                           SizeofResource(program, manifest));
    for (
        const char* part :
        {R"(<assemblyIdentity type="win32" name="Kolvix" version="1.0.0.0" processorArchitecture="*"/>)",
         R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" )"
         R"(publicKeyToken="6595b64144ccf1df" language="*" processorArchitecture="*"/>)"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const char* absent : {"requestedExecutionLevel", "dpiAware", "trustInfo", "compatibility"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // The XML declaration, the assembly with its identity and one dependency: no other element.
    EXPECT_EQ(std::count(text.begin(), text.end(), '<'), 9);

    // The program file's icon is the first icon group.
    std::wstring first;
    EnumResourceNamesW(program, MAKEINTRESOURCEW(14), firstName,
                       reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, L"MAINICON");
    const std::vector<std::pair<int, int>> programIcon = {{48, 8},  {32, 8},  {24, 8},  {16, 8},
                                                          {48, 32}, {32, 32}, {24, 32}, {16, 32}};
    const std::vector<std::pair<int, int>> windowIcon = {{32, 4}, {16, 4},  {48, 8},  {32, 8},
                                                         {16, 8}, {48, 32}, {32, 32}, {16, 32}};
    EXPECT_EQ(iconImages(program, L"MAINICON"), programIcon);
    EXPECT_EQ(iconImages(program, L"TFORM1_ICON"), windowIcon);
    FreeLibrary(program);
}

// kolvix-convert.exe ended from outside while it writes a file (Ctrl+C, a closed console, the
// task manager): the old file stays and no temporary file is left beside it.
TEST(KolvixConvert, AnEndedRunLeavesTheOutputAsItWasAndNoTemporaryFile) {
    // The process id keeps runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kolvix-convert-ended-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / "out.txt";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the program starts.
    std::ofstream(out, std::ios::binary) << "the old output";

    // Its input, a pipe kept open, so that it waits with its output half written.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    // Only the read end is for the child. If it inherited the write end too, it would itself keep
    // the pipe open and would not see the end of its input when this process closes its own
    // handle.
    SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const std::wstring program = BuiltProgram(L"..\\cli\\kolvix-convert.exe");
    // A string that can be changed, since CreateProcessW may write into the command line it is
    // given.
    std::wstring commandLine = L"\"" + program + L"\" --by lines -o \"" + out.wstring() + L"\"";
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, nullptr, &startup, &child));
    // The child has its own copy of the read end; this one is no longer needed here.
    CloseHandle(read);
    DWORD written = 0;
    WriteFile(write, "hgsghl\r\n", 8, &written, nullptr);

    // Counts the folder's entries afresh at each call: 1 is the old output alone, 2 is the output
    // and the temporary file.
    auto files = [&folder] {
        return std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator());
    };
    // At most 200 waits of 50 ms, ten seconds in all, for the second file to appear.
    for (int waited = 0; files() < 2 && waited < 200; ++waited)
        Sleep(50);
    EXPECT_EQ(files(), 2) << "its temporary file, beside the output";
    // The child gets no chance to run cleanup code of its own, so the folder then shows what an
    // abrupt end leaves.
    TerminateProcess(child.hProcess, 1);
    // TerminateProcess only starts the ending. The child's file handles are closed once it is
    // really gone, so counting the files before this wait could be too early.
    WaitForSingleObject(child.hProcess, 10000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(write);

    EXPECT_EQ(files(), 1);
    std::ifstream kept(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the old output");
    // Closed before the folder is removed, because Windows may refuse to delete a file that is
    // still open.
    kept.close();
    std::filesystem::remove_all(folder);
}
