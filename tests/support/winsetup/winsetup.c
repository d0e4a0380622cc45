/* winsetup: a Windows setup program for the tests and the demo, run through Wine. It is the Windows twin of
 * fakesetup: it knows which product it is from its own file name, looked up in the product file named by
 * FAKESETUP_PRODUCTS, one product a line:
 *
 *   setup file name|sub-folder|executable|uninstall key|version|scenario
 *
 * It appends one line to the file named by FAKESETUP_LOG: its file name and its arguments, separated by tabs
 * (both variables hold POSIX paths). Then, by scenario:
 *   ok    with /DIR=X:\folder: writes folder\sub-folder\executable (winprog.exe, carried as a resource, with
 *         its version resource), writes the uninstall entry (DisplayName, DisplayVersion, InstallLocation,
 *         Publisher) in the registry's 32-bit view and exits 0. Built as a 32-bit program, as the family's
 *         setups are, it writes HKLM\SOFTWARE plainly and Windows (Wine) redirects it to Wow6432Node of a
 *         64-bit machine; built as a 64-bit program it asks for the 32-bit view.
 *   fail  exits 3 and installs nothing
 * A setup that is not in the product file records its arguments and exits 0. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#define PROGRAM_RESOURCE 101

typedef WCHAR*(CDECL* DosFileNameFunc)(const char*);

static int Fail(const char* message) {
    fprintf(stderr, "winsetup: %s\n", message);
    return 2;
}

/* A POSIX path of the environment as a Windows path (through Wine's own conversion, else through drive Z). */
static WCHAR* DosPathOf(const char* variable) {
    const char* posix = getenv(variable);
    if (!posix || !*posix) return NULL;
    DosFileNameFunc convert =
        (DosFileNameFunc)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    if (convert) return convert(posix);
    size_t n = strlen(posix);
    WCHAR* path = malloc((n + 3) * sizeof(WCHAR));
    path[0] = L'Z';
    path[1] = L':';
    for (size_t i = 0; i <= n; ++i)
        path[i + 2] = posix[i] == '/' ? L'\\' : (WCHAR)(unsigned char)posix[i];
    return path;
}

static char* Utf8(const WCHAR* text) {
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* out = malloc(n > 0 ? n : 1);
    if (n <= 0 || !WideCharToMultiByte(CP_UTF8, 0, text, -1, out, n, NULL, NULL)) out[0] = 0;
    return out;
}

static WCHAR* Wide(const char* text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    WCHAR* out = malloc((n > 0 ? n : 1) * sizeof(WCHAR));
    if (n <= 0 || !MultiByteToWideChar(CP_UTF8, 0, text, -1, out, n)) out[0] = 0;
    return out;
}

static char* ReadWhole(const WCHAR* path) {
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return NULL;
    DWORD size = GetFileSize(f, NULL), got = 0;
    char* text = malloc(size + 1);
    if (!ReadFile(f, text, size, &got, NULL)) got = 0;
    text[got] = 0;
    CloseHandle(f);
    return text;
}

static void AppendLog(const WCHAR* self, int argc, WCHAR** argv) {
    WCHAR* log = DosPathOf("FAKESETUP_LOG");
    if (!log) return;
    HANDLE f = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written;
    char* name = Utf8(self);
    WriteFile(f, name, (DWORD)strlen(name), &written, NULL);
    for (int i = 1; i < argc; ++i) {
        char* arg = Utf8(argv[i]);
        WriteFile(f, "\t", 1, &written, NULL);
        WriteFile(f, arg, (DWORD)strlen(arg), &written, NULL);
    }
    WriteFile(f, "\n", 1, &written, NULL);
    CloseHandle(f);
}

/* The six fields of this setup's line, or 0 when it has none. */
static int FindProduct(const WCHAR* self, WCHAR* fields[6]) {
    WCHAR* path = DosPathOf("FAKESETUP_PRODUCTS");
    char* text = path ? ReadWhole(path) : NULL;
    if (!text) return 0;
    char* name = Utf8(self);
    for (char* line = strtok(text, "\r\n"); line; line = strtok(NULL, "\r\n")) {
        char* parts[6];
        int count = 0;
        for (char* p = line; count < 6; ++count) {
            parts[count] = p;
            char* bar = strchr(p, '|');
            if (!bar) {
                ++count;
                break;
            }
            *bar = 0;
            p = bar + 1;
        }
        if (count == 6 && _stricmp(parts[0], name) == 0) {
            for (int i = 0; i < 6; ++i)
                fields[i] = Wide(parts[i]);
            return 1;
        }
    }
    return 0;
}

/* Creates the folder with its parents. */
static int MakeFolders(const WCHAR* folder) {
    WCHAR path[MAX_PATH];
    if (wcslen(folder) >= MAX_PATH) return 0;
    wcscpy(path, folder);
    for (WCHAR* p = path + 3; *p; ++p) {
        if (*p != L'\\') continue;
        *p = 0;
        CreateDirectoryW(path, NULL);
        *p = L'\\';
    }
    return CreateDirectoryW(path, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

static int WriteProgram(const WCHAR* target) {
    HRSRC found = FindResourceW(NULL, MAKEINTRESOURCEW(PROGRAM_RESOURCE), (LPCWSTR)RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(NULL, found) : NULL;
    const void* bytes = loaded ? LockResource(loaded) : NULL;
    DWORD size = found ? SizeofResource(NULL, found) : 0, written = 0;
    if (!bytes || !size) return 0;
    HANDLE f = CreateFileW(target, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return 0;
    BOOL ok = WriteFile(f, bytes, size, &written, NULL) && written == size;
    return CloseHandle(f) && ok;
}

static int SetString(HKEY key, const WCHAR* name, const WCHAR* value) {
    return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)((wcslen(value) + 1) * sizeof(WCHAR))) ==
           ERROR_SUCCESS;
}

int wmain(int argc, WCHAR** argv) {
    WCHAR module[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, module, MAX_PATH);
    if (!length || length >= MAX_PATH) return Fail("cannot read its own file name");
    const WCHAR* self = wcsrchr(module, L'\\');
    self = self ? self + 1 : module;
    AppendLog(self, argc, argv);

    WCHAR* product[6];
    if (!FindProduct(self, product)) return 0;
    if (wcscmp(product[5], L"fail") == 0) return 3;

    const WCHAR* dir = NULL;
    for (int i = 1; i < argc; ++i)
        if (_wcsnicmp(argv[i], L"/DIR=", 5) == 0) dir = argv[i] + 5;
    if (!dir || !*dir) return 0;

    WCHAR location[MAX_PATH], folder[MAX_PATH], exe[MAX_PATH], key[512];
    if (swprintf(location, MAX_PATH, L"%ls%ls", dir, dir[wcslen(dir) - 1] == L'\\' ? L"" : L"\\") < 0 ||
        swprintf(folder, MAX_PATH, L"%ls%ls", location, product[1]) < 0 ||
        swprintf(exe, MAX_PATH, L"%ls\\%ls", folder, product[2]) < 0 ||
        swprintf(key, 512, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%ls", product[3]) < 0)
        return Fail("a path is too long");
    if (!MakeFolders(folder)) return Fail("cannot create the installation folder");
    if (!WriteProgram(exe)) return Fail("cannot write the program");

#ifdef _WIN64
    const REGSAM access = KEY_WRITE | KEY_WOW64_32KEY;
#else
    const REGSAM access = KEY_WRITE;
#endif
    HKEY entry;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, NULL, 0, access, NULL, &entry, NULL) != ERROR_SUCCESS)
        return Fail("cannot create the uninstall entry");
    int ok = SetString(entry, L"DisplayName", product[3]) && SetString(entry, L"DisplayVersion", product[4]) &&
             SetString(entry, L"InstallLocation", location) && SetString(entry, L"Publisher", L"KORVENTA");
    RegCloseKey(entry);
    return ok ? 0 : Fail("cannot write the uninstall entry");
}
