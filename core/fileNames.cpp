/*
 * Two stand-alone checks on the last part of a file's name: whether the system would open it as a
 * device, and whether a byte may appear in it.
 */
#include "core/fileNames.h"

#include <cstring>
#include <string>

namespace vesk {

bool isDeviceName(std::string_view name) {
    // The stem ends at the first point, so "Nul.tar.gz" is checked as "NUL", and a name with no
    // point is checked whole.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (char& c : stem)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : devices)
        if (stem == device)
            return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

bool isRefusedNameCharacter(unsigned char c) {
    // The c != 0 check keeps strchr from matching the string's own terminator; 0 is refused
    // anyway, because it is below 0x20.
    return c < 0x20 || (c != 0 && std::strchr("\\/:*?\"<>|", c) != nullptr);
}

}  // namespace vesk
