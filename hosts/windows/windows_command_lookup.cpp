#include "hosts/windows/windows_command_lookup.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

namespace selfdoc {

namespace {

// cmd.exe's own commands: not looked up as programs. A word that starts with one of them and
// goes on with a character other than a letter or digit ("echo.", "cd\") is one too.
constexpr std::wstring_view kInternalCommands[] = {
    L"assoc", L"break",  L"call",     L"cd",    L"chdir",    L"cls",    L"color", L"copy",
    L"date",  L"del",    L"dir",      L"echo",  L"endlocal", L"erase",  L"exit",  L"for",
    L"ftype", L"goto",   L"if",       L"md",    L"mkdir",    L"mklink", L"move",  L"path",
    L"pause", L"popd",   L"prompt",   L"pushd", L"rd",       L"rem",    L"ren",   L"rename",
    L"rmdir", L"set",    L"setlocal", L"shift", L"start",    L"time",   L"title", L"type",
    L"ver",   L"verify", L"vol",
};

std::wstring Lower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& ch : lower) ch = wchar_t(std::towlower(wint_t(ch)));
    return lower;
}

bool IsInternalCommand(const std::wstring& word) {
    return std::any_of(
        std::begin(kInternalCommands), std::end(kInternalCommands), [&](std::wstring_view name) {
            return word.compare(0, name.size(), name) == 0 &&
                   (word.size() == name.size() || !std::iswalnum(wint_t(word[name.size()])));
        });
}

std::vector<std::wstring> Split(std::wstring_view list) {
    std::vector<std::wstring> parts;
    size_t from = 0;
    while (from <= list.size()) {
        const size_t end = std::min(list.find(L';', from), list.size());
        if (end > from) parts.emplace_back(list.substr(from, end - from));
        from = end + 1;
    }
    return parts;
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The name as it is, or with one of the extensions.
bool FileWithExtensions(const std::wstring& name, const std::vector<std::wstring>& extensions) {
    if (IsFile(name)) return true;
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::wstring& extension) { return IsFile(name + extension); });
}

}  // namespace

bool CommandProgramMissing(std::wstring_view command, std::wstring_view path,
                           std::wstring_view path_extensions) {
    // Operators, redirections, escapes, quotes and variables: only cmd.exe can tell.
    if (command.find_first_of(L"&|<>()^\"%!") != std::wstring_view::npos) return false;
    const size_t start = command.find_first_not_of(L" \t,;=");
    if (start == std::wstring_view::npos) return true;  // a blank line runs nothing
    const size_t end = std::min(command.find_first_of(L" \t,;=", start), command.size());
    const std::wstring word(command.substr(start, end - start));
    if (word.front() == L'@' || IsInternalCommand(Lower(word))) return false;

    const std::vector<std::wstring> extensions = Split(
        path_extensions.empty() ? std::wstring_view(L".COM;.EXE;.BAT;.CMD") : path_extensions);
    if (word.find_first_of(L"\\/:") != std::wstring::npos)
        return !FileWithExtensions(word, extensions);
    if (FileWithExtensions(word, extensions)) return false;  // the current folder first
    for (std::wstring folder : Split(path)) {
        std::erase(folder, L'"');  // an entry may be quoted
        if (folder.empty()) continue;
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        if (FileWithExtensions(folder + word, extensions)) return false;
    }
    return true;
}

}  // namespace selfdoc
