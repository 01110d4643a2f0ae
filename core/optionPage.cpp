#include "core/optionPage.h"

#include <utility>

#include "core/decimalText.h"
#include "core/text.h"

namespace vesk {

namespace {

// Longer than any number a setting holds (20 digits), leading zeros and all.
constexpr int numberTextLimit = 64;

// Blanks around a number (as a paste brings them) are no part of it; blanks
// inside it, and every other character, still are no digit.
std::string withoutOuterBlanks(const std::string& text) {
    const char* blanks = " \t";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

pageReader::pageReader(HWND page, std::string refusalFormat) : page_(page), format_(std::move(refusalFormat)) {}

std::string pageReader::Text(int control, int limit) const {
    HWND box = GetDlgItem(page_, control);
    if (!box || limit <= 0)
        return "";
    std::string text(static_cast<std::size_t>(limit), '\0');
    int read = GetWindowTextA(box, &text[0], limit);
    text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return text;
}

bool pageReader::ReadNumber(int control, std::uint64_t least, std::uint64_t most, std::uint64_t kept,
                            std::uint64_t& number) {
    HWND box = GetDlgItem(page_, control);
    std::string typed = Text(control, numberTextLimit + 1);
    bool whole = box && GetWindowTextLengthA(box) <= numberTextLimit;
    std::string digits = withoutOuterBlanks(typed);
    std::uint64_t value = 0;
    if (whole && readUnsignedDecimal(digits, most, value) && value >= least) {
        number = value;
        return true;
    }
    std::string keptText = std::to_string(kept);
    if (whole && digits == keptText) {
        number = kept;
        return true;
    }
    Refuse(control, fillPlaces(format_, {Label(control), typed, std::to_string(least), std::to_string(most), keptText}),
           keptText);
    return false;
}

void pageReader::Refuse(int control, const std::string& reason, const std::string& kept) {
    Note(reason);
    SetDlgItemTextA(page_, control, kept.c_str());
}

void pageReader::Note(const std::string& reason) {
    if (!refusals_.empty())
        refusals_ += "\r\n";
    refusals_ += reason;
}

std::string pageReader::Label(int control) const {
    // Controls lie in the order of their template: the label is the nearest
    // text before its box (a list may stand between them).
    HWND box = GetDlgItem(page_, control);
    for (HWND w = box ? GetWindow(box, GW_HWNDPREV) : nullptr; w; w = GetWindow(w, GW_HWNDPREV)) {
        char kind[16] = {};
        if (!GetClassNameA(w, kind, sizeof kind) || lstrcmpiA(kind, "Static") != 0)
            continue;
        char text[260] = {};
        GetWindowTextA(w, text, sizeof text);
        std::string label = text;
        while (!label.empty() && (label.back() == ':' || label.back() == ' '))
            label.pop_back();
        return label;
    }
    return "";
}

void TellFromOptionPage(HWND page, const char* text) {
    MessageBoxA(page, text, "Options", MB_OK | MB_ICONWARNING);
}

}  // namespace vesk
