/*
 * Chooses a sound event name for a key press and passes it to PlayEvent. The order of the tests
 * matters: a full text overrides every other rule, and Backspace, Delete and Enter are matched
 * before the silent-key and keypad tests.
 */
#include "TypingSounds.h"

#include "common/Sounds.h"

#include <QKeyEvent>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Keys that type nothing: no typing sound for them.
bool IsSilentKey(int key)
{
    // The function keys are tested as one range, F1 through F35.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return true;
    switch (key) {
    case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Shift: case Qt::Key_Control:
    case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Pause: case Qt::Key_CapsLock: case Qt::Key_Escape:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Left:
    case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down: case Qt::Key_Select: case Qt::Key_Print:
    case Qt::Key_Execute: case Qt::Key_Insert: case Qt::Key_Help: case Qt::Key_Meta: case Qt::Key_Super_L:
    case Qt::Key_Super_R: case Qt::Key_Menu: case Qt::Key_NumLock: case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch: case Qt::Key_Kanji: case Qt::Key_Muhenkan: case Qt::Key_Henkan:
    case Qt::Key_Hangul: case Qt::Key_Hangul_Hanja:
        return true;
    default:
        return false;
    }
}

} // namespace

void PlayTypingSound(const QKeyEvent& key, bool full)
{
    const int k = key.key();
    // Keypad digits stay silent, but keypad Enter still rings MsgBell because Enter is tested
    // before this flag.
    const bool keypad = key.modifiers().testFlag(Qt::KeypadModifier);
    if (full) {
        // In a full text Backspace makes no sound at all, while Delete rings MsgBell like any
        // other key.
        if (k != Qt::Key_Backspace)
            PlayEvent(u"MsgBell"_s);
    } else if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
        PlayEvent(u"MsgBack"_s);
    } else if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        PlayEvent(u"MsgBell"_s);
    } else if (!IsSilentKey(k) && !keypad) {
        PlayEvent(u"MsgType"_s);
    }
}

} // namespace vestrel
