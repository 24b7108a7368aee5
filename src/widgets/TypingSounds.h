#pragma once

class QKeyEvent;

namespace vestrel {

// The sound of a key typed in a message editor: "MsgBell" for any key but backspace once the
// text is `full`, else "MsgBack" for backspace and Delete, "MsgBell" for Enter, and "MsgType" for
// a key that types a character (keypad keys and keys that type nothing stay silent).
void PlayTypingSound(const QKeyEvent& key, bool full);

} // namespace vestrel
