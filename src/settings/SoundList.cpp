/*
 * Backs the sound list of the settings. SoundRows lists the described wave items of a TWaveSounds
 * store, sorted case-insensitively by text. The other functions supply the captions and dialog
 * texts of the list's commands and apply toggling, replacing and restoring to an item, a profile
 * or the store.
 */
#include "SoundList.h"

#include "config/ProfileItem.h"
#include "services/WaveSounds.h"

#include <QCollator>

#include <algorithm>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

std::vector<SoundRow> SoundRows(const TWaveSounds& sounds)
{
    std::vector<SoundRow> rows;
    const TWaveItems& waves = sounds.Waves();
    for (int i = 0; i < waves.Count(); ++i) {
        TWaveItem* item = waves[i];
        // Items whose description is blank or only whitespace get no row.
        if (item->Descrizione().trimmed().isEmpty())
            continue;
        // The row points at the store's own item, so it is usable only while the store keeps that
        // item.
        rows.push_back({item, item->Descrizione(), !item->WaveFile().Disabled()});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps the store's order among texts the collator treats as equal, such as
    // "Beep" and "beep".
    std::stable_sort(rows.begin(), rows.end(),
                     [&collator](const SoundRow& a, const SoundRow& b) { return collator.compare(a.Text, b.Text) < 0; });
    return rows;
}

QString ToggleSoundCaption(const TWaveItem& item)
{
    return item.WaveFile().Disabled() ? u"Abilita"_s : u"Disabilita"_s;
}

void ToggleSound(TWaveItem& item)
{
    item.WaveFile().SetDisabled(!item.WaveFile().Disabled());
}

QString ToggleAllSoundsCaption(const TProfileItem& profile)
{
    return profile.SoundsEnabled() ? u"Disabilita tutti i suoni"_s : u"Riabilita tutti i suoni"_s;
}

bool ToggleAllSounds(TProfileItem& profile)
{
    profile.SetSoundsEnabled(!profile.SoundsEnabled());
    // Returns the state read back from the profile after setting it.
    return profile.SoundsEnabled();
}

QString ReplaceSoundTitle(const TWaveItem& item)
{
    return u"Scegli in nuovo file wav per "_s + item.Descrizione();
}

QString ReplaceSoundFilter()
{
    return u"Suoni di Windows (*.wav)"_s;
}

void ReplaceSound(TWaveItem& item, const QString& file)
{
    item.WaveFile().LoadFromFile(file);
}

QString RestoreSoundsQuestion()
{
    return u"Ripristina i suoni predefiniti?"_s;
}

QString RestoreSoundsDone()
{
    return u"I suoni predefiniti saranno disponibili come d'incanto al prossimo riavvio di Vestrel!"_s;
}

void RestoreFactorySounds(TWaveSounds& sounds)
{
    sounds.RestoreFactoryDefaults();
}

} // namespace vestrel
