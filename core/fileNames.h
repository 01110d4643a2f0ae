// What the system makes of a file's name (its last part, without a
// folder): names it opens as a device, and characters no name may hold.
#pragma once

#include <string_view>

namespace vesk {

// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$ or CONOUT$ in any
// case, whatever extension follows and with blanks before it: opened by
// such a name, the system gives the device, never a file.
bool isDeviceName(std::string_view name);

// A control character (below 0x20) or one of \ / : * ? " < > |.
bool isRefusedNameCharacter(unsigned char c);

}  // namespace vesk
