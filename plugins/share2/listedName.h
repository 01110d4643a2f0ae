// A folder listing's names as the share tree keeps them: in the code page
// of the platform's file functions, through which every other part of the
// client opens the file, and only when the file can be opened by it.
#pragma once

#include <windows.h>

#include <string>

namespace vesk::share2 {

// Why a listed entry cannot be opened by the name it would be offered by.
enum class nameFault {
    none,
    outsideCodePage,   // a character the code page lacks: "?" or a look-alike in its place
    endsInDotOrBlank,  // dropped when the name is opened, which then names another file
    notAFileName,      // a device's name, or a character no name may hold
};

// The name exactly as the file functions' code page writes it, in out, and
// what keeps the file from being opened by it (out is empty then).
nameFault ListedName(const wchar_t* name, std::string& out);
// The same in the code page given (CP_ACP and CP_OEMCP stand for the
// system's).
nameFault ListedName(const wchar_t* name, UINT codePage, std::string& out);

// The code page of the file functions' narrow names.
UINT FileNameCodePage();

// How a wide name is written in a code page: the actual page a symbol such
// as CP_ACP stands for, given the system's two, and the flags that page
// takes.
struct narrowConversion {
    UINT codePage;
    DWORD flags;
};
narrowConversion ConversionFor(UINT codePage, UINT ansiCodePage, UINT oemCodePage);

}  // namespace vesk::share2
