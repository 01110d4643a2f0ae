#include "plugins/share2/listedName.h"

#include <cwchar>

#include "core/fileNames.h"

namespace vesk::share2 {

namespace {

// The code pages that refuse WC_NO_BEST_FIT_CHARS (ERROR_INVALID_FLAGS):
// UTF-8 and UTF-7, GB 18030, the symbol page and the ISO 2022 and ISCII
// pages, which have no default character.
bool takesNoFlags(UINT codePage) {
    return codePage == CP_UTF8 || codePage == CP_UTF7 || codePage == 54936 || codePage == CP_SYMBOL ||
           (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011);
}

// The wide name in the code page, or false when it has no exact form
// there: a best-fit look-alike ("a" for "ā") would open another file, and
// the default character opens none.
bool exactNarrowName(const wchar_t* name, const narrowConversion& conversion, std::string& out) {
    UINT codePage = conversion.codePage;
    DWORD flags = conversion.flags;
    int bytes = WideCharToMultiByte(codePage, flags, name, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(codePage, flags, name, -1, &narrow[0], bytes, nullptr, nullptr) != bytes)
        return false;
    narrow.resize(static_cast<std::size_t>(bytes) - 1);
    int chars = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.c_str(), -1, nullptr, 0);
    if (chars <= 0)
        return false;
    std::wstring back(static_cast<std::size_t>(chars), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.c_str(), -1, &back[0], chars) != chars)
        return false;
    back.resize(static_cast<std::size_t>(chars) - 1);
    if (back != name)
        return false;
    out = std::move(narrow);
    return true;
}

}  // namespace

UINT FileNameCodePage() {
    return AreFileApisANSI() ? CP_ACP : CP_OEMCP;
}

// The flags follow the code page the symbol stands for: a system whose
// ANSI code page is UTF-8 refuses the best-fit flag, and every name would
// be refused with it.
narrowConversion ConversionFor(UINT codePage, UINT ansiCodePage, UINT oemCodePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP)
        codePage = ansiCodePage;
    else if (codePage == CP_OEMCP)
        codePage = oemCodePage;
    return {codePage, takesNoFlags(codePage) ? 0u : static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)};
}

nameFault ListedName(const wchar_t* name, std::string& out) {
    return ListedName(name, FileNameCodePage(), out);
}

nameFault ListedName(const wchar_t* name, UINT codePage, std::string& out) {
    out.clear();
    std::string narrow;
    if (!name || !exactNarrowName(name, ConversionFor(codePage, GetACP(), GetOEMCP()), narrow))
        return nameFault::outsideCodePage;
    // Characters are judged in the wide name: in a double-byte code page a
    // second byte may look like '\' or '|'.
    std::size_t length = std::wcslen(name);
    if (length > 0 && (name[length - 1] == L'.' || name[length - 1] == L' '))
        return nameFault::endsInDotOrBlank;
    if (length == 0 || isDeviceName(narrow))
        return nameFault::notAFileName;
    for (std::size_t i = 0; i < length; ++i)
        if (name[i] < 0x80 && isRefusedNameCharacter(static_cast<unsigned char>(name[i])))
            return nameFault::notAFileName;
    out = std::move(narrow);
    return nameFault::none;
}

}  // namespace vesk::share2
