#pragma once
// Lock-key states asked of the window system; kept apart because the X headers define
// macros that clash with Qt's names.

namespace LockKeys {

// False when the window system cannot tell (not on X11, or built without libX11).
bool read(bool& caps, bool& num, bool& scroll);

} // namespace LockKeys
