// What a person types into the boxes of the option pages, read at OK or
// Apply by the width of the setting each box is for. A box that is empty
// or holds no number that fits is refused with its reason, and its setting
// keeps its value: never stored cut to the width, or as 0. Every module's
// pages read their numbers here (core/decimalText.h underneath). GUI
// thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace vesk {

class pageReader {
public:
    // refusalFormat: the options dialog's text for a refused number, with
    // %1 the box's label, %2 what it holds, %3 and %4 the least and the
    // most its setting takes, %5 the value the setting keeps.
    pageReader(HWND page, std::string refusalFormat);

    // The box's number when it is decimal digits from least to most, blanks
    // before and after them ignored; also
    // kept when the box still shows kept (a stored value the person did not
    // touch is no slip of theirs). Otherwise false, the refusal noted, and
    // the box shows kept again.
    bool ReadNumber(int control, std::uint64_t least, std::uint64_t most, std::uint64_t kept,
                    std::uint64_t& number);

    // The box's text, at most limit - 1 characters (what the page reads).
    std::string Text(int control, int limit) const;
    // A refusal of another kind: its reason, and the box shows kept again.
    void Refuse(int control, const std::string& reason, const std::string& kept);
    // A reason without a box to show kept again (a switch the page keeps).
    void Note(const std::string& reason);

    // Every refusal's reason, one a line; empty when none.
    const std::string& Refusals() const { return refusals_; }
    // The label before the box on the page, without its closing colon.
    std::string Label(int control) const;

private:
    HWND page_;
    std::string format_;
    std::string refusals_;
};

// Tells the person what a page refused, as the options dialog tells
// things: a warning box over the dialog, waiting for OK.
void TellFromOptionPage(HWND page, const char* text);

}  // namespace vesk
