// The form in which the Windows platform files of both programs hand a path to the system: its
// absolute form behind "\\?\", with every name kept as written and "." and ".." resolved as the
// system resolves them, never above the root.
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

#include "windows/wide_path.h"

namespace {

std::string CurrentFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    return wide_path::Narrow(std::wstring_view(folder, length));
}

TEST(SystemPath, EveryNameAsWrittenBehindTheLongPathPrefix) {
    const std::string here = CurrentFolder(); // C:\... without a closing separator
    const std::string drive = here.substr(0, 2);
    struct Case {
        std::string path;
        std::string system;
    };
    const Case cases[] = {
        {"a.ps.", "\\\\?\\" + here + "\\a.ps."},
        {"b.ps ", "\\\\?\\" + here + "\\b.ps "},
        {"CON.ps", "\\\\?\\" + here + "\\CON.ps"},
        {"sub/./x/../a.ps", "\\\\?\\" + here + "\\sub\\a.ps"},
        {"sub\\", "\\\\?\\" + here + "\\sub\\"},
        {drive + "a.ps", "\\\\?\\" + here + "\\a.ps"},
        {"\\a\\b", "\\\\?\\" + drive + "\\a\\b"},
        {"C:/jobs/../../../a.ps.", "\\\\?\\C:\\a.ps."},
        {"C:\\", "\\\\?\\C:\\"},
        {"C:\\jobs\\..", "\\\\?\\C:\\"},
        {"\\\\server\\share\\jobs\\..\\..\\a.ps", "\\\\?\\UNC\\server\\share\\a.ps"},
        {"//server/share", "\\\\?\\UNC\\server\\share\\"},
        {"\\\\?\\C:\\a.ps.", "\\\\?\\C:\\a.ps."},
        {"\\\\.\\NUL", "\\\\.\\NUL"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wide_path::Narrow(wide_path::SystemPath(c.path)), c.system) << c.path;
}

} // namespace
