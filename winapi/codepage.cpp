// The ANSI code page: CP_UTF8, as Linux names files, or 932 (Shift-JIS) for
// tests. On its own, without the rest of the stand-in, so that a plug-in that
// only steps through names carries nothing more.
#include <windows.h>
#include <winapi_testing.h>

namespace {

UINT g_code_page = CP_UTF8;

bool shift_jis_lead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

UINT GetACP(void) { return g_code_page; }

void winapi_test_set_code_page(UINT code_page) { g_code_page = code_page == 932 ? 932 : CP_UTF8; }

BOOL IsDBCSLeadByteEx(UINT code_page, BYTE test_char) {
    if (code_page == CP_ACP) code_page = g_code_page;
    return code_page == 932 && shift_jis_lead(test_char);
}

BOOL IsDBCSLeadByte(BYTE test_char) { return IsDBCSLeadByteEx(CP_ACP, test_char); }

LPSTR CharNextA(LPCSTR current) {
    if (!*current) return const_cast<LPSTR>(current);
    if (IsDBCSLeadByte(BYTE(*current)) && current[1]) return const_cast<LPSTR>(current + 2);
    return const_cast<LPSTR>(current + 1);
}
