#pragma once

#include <QString>

#include <vector>

namespace vestrel {

class TProfileItem;
class TWaveItem;
class TWaveSounds;

struct SoundRow {
    TWaveItem* Item = nullptr;
    QString Text;
    bool Enabled = true;
};

// One row per sound with a description, sorted by text.
std::vector<SoundRow> SoundRows(const TWaveSounds& sounds);

// The commands of the sound list.
// "Disabilita" / "Abilita": the caption for the selected sound.
QString ToggleSoundCaption(const TWaveItem& item);
void ToggleSound(TWaveItem& item);
// "Disabilita tutti i suoni" / "Riabilita tutti i suoni" for the profile's state.
QString ToggleAllSoundsCaption(const TProfileItem& profile);
// Turns the profile's sounds on or off; returns the new state.
bool ToggleAllSounds(TProfileItem& profile);
// "Modifica": the file dialog's title and filter.
QString ReplaceSoundTitle(const TWaveItem& item);
QString ReplaceSoundFilter();
// Takes the file as the sound (a file that does not exist only sets FileName); raises the read
// error.
void ReplaceSound(TWaveItem& item, const QString& file);
// "Ripristina i suoni di fabbrica".
QString RestoreSoundsQuestion();
QString RestoreSoundsDone();
// Deletes the store's file and detaches the store, so the next start has the built-in set.
void RestoreFactorySounds(TWaveSounds& sounds);

} // namespace vestrel
