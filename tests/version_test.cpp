// The program files' version resources, read from outside as Windows' file properties read them.
#include "version.h"
#include "win/remote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Owns a copy of one file's version resource, which the queries then search. Check Ok before using
// them, as a failed read leaves nothing sound to search.
class VersionInfo {
  public:
    explicit VersionInfo(const std::wstring& path) {
        DWORD ignored = 0;
        // The size is 0 when the file can't be read or has no version resource; data_ then stays
        // empty and the read below is skipped.
        data_.resize(GetFileVersionInfoSizeW(path.c_str(), &ignored));
        ok_ = !data_.empty() &&
              GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data_.size()), data_.data());
    }
    bool Ok() const { return ok_; }
    std::wstring String(const std::wstring& name) {
        void* value = nullptr;
        UINT length = 0;
        // The strings sit in a table named by language and code page, so one stored under another
        // pair comes back as "(missing)".
        const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
        if (!VerQueryValueW(data_.data(), path.c_str(), &value, &length) || !length)
            return L"(missing)";
        // The length counts the closing null, which would spoil the comparisons: "Kolvix" is
        // reported as 7 and returned as 6 characters. The test for 0 above keeps the subtraction
        // from wrapping.
        return std::wstring(static_cast<const wchar_t*>(value), length - 1);
    }
    // The result points into data_, so it must not outlive this object.
    const VS_FIXEDFILEINFO* Fixed() {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\", &value, &length) ||
            length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

  private:
    std::vector<char> data_;
    bool ok_ = false;
};

// Widens char by char without decoding, which suits ASCII text only.
std::wstring widen(const char* text) {
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

} // namespace

TEST(Version, EveryProgramFileCarriesTheBuildsVersionAndItsName) {
    const std::wstring version = widen(KolvixVersion);
    // Parsing stops at the first character that is not a digit, so "12.3" would give 12.
    const unsigned long major = std::strtoul(KolvixVersion, nullptr, 10);
    const std::pair<const wchar_t*, const wchar_t*> programs[] = {
        {L"Kolvix", L"..\\app\\"}, {L"kolvix-convert", L"..\\cli\\"}, {L"KolvixFix", L"..\\fix\\"}};
    for (const auto& [program, folder] : programs) {
        const std::wstring name = program;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        VersionInfo info(BuiltProgram(folder + name + L".exe"));
        ASSERT_TRUE(info.Ok());
        EXPECT_EQ(info.String(L"ProductName"), L"Kolvix");
        EXPECT_EQ(info.String(L"FileVersion"), version);
        EXPECT_EQ(info.String(L"ProductVersion"), version);
        EXPECT_EQ(info.String(L"OriginalFilename"), name + L".exe");
        EXPECT_EQ(info.String(L"InternalName"), name);
        EXPECT_EQ(info.String(L"LegalCopyright"), L"Copyright (c) 2026 The Kolvix authors");
        const std::wstring description = info.String(L"FileDescription");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(description.rfind(name + L": ", 0), 0u) << "one line, naming the program";
        EXPECT_EQ(description.find(L'\n'), std::wstring::npos);
        const VS_FIXEDFILEINFO* fixed = info.Fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), major);
        EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
        EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
    }
}
