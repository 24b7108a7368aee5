/*
 * Creates the persistent stores, registers each with a file name and its dependencies, and ties
 * them to a data directory. A slot records the store, file, needs and whether it is bound. The
 * expected order is construction, then optionally SetDirectory and Lock, then BindAll; binding
 * picks a default directory if none is set. Binding works without the lock, but leftover temporary
 * files are removed only while it is held. SaveModified and Unsaved cover only bound stores. The
 * destructor detaches links between stores and destroys them newest first, then releases the lock.
 */
#include "DataStores.h"

#include "Status.h"

#include "common/ProcessValues.h"
#include "common/VestrelError.h"
#include "config/ProfileItem.h"
#include "config/Settings.h"
#include "log/DataUnits.h"
#include "messenger/Messenger.h"
#include "services/WaveSounds.h"
#include "skins/DataSkins.h"
#include "sms/SmsStores.h"
#include "tariff/Agenda.h"
#include "tariff/Taxations.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

// add and place append slots in call order, which is the order BindAll follows unless needs pull a
// store forward.
TDataStores::TDataStores(store::StorePolicy policy, QObject* owner) : QObject(owner), m_policy(policy)
{
    // The bind order of start-up.
    auto& log = add<TDataUnits>(u"Connections.dat"_s);
    auto& settings = add<TSettings>(u"Settings.dat"_s);
    auto& status = add<TStatus>(u"Status.dat"_s, &settings);
    auto& taxations = add<TTaxations>(u"Taxations.dat"_s);
    add<TDataSkins>(u"Skin.dat"_s);
    m_sms = std::make_unique<SmsStores>(&settings);
    place(m_sms->GateWays(), u"GateWay.dat"_s);
    place(m_sms->Sms(), u"SmsMsg.dat"_s);
    place(m_sms->PhoneBook(), u"PhoneBook.dat"_s);
    add<TMessenger>(u"Popup.dat"_s);
    auto& agenda = add<TAgenda>(u"Calendar.dat"_s);
    add<TWaveSounds>(u"Waves.dat"_s);

    // Prices depend on the holidays; the status belongs to its settings, the gateways' logins too.
    slotOf(taxations)->needs = {&agenda};
    slotOf(status)->needs = {&settings};
    slotOf(m_sms->GateWays())->needs = {&settings};
    // A connection's end forgets the gateways' logins.
    status.SetGateWayLogins(&m_sms->GateWays());
    agenda.SetName(u"Agenda"_s);
    WaveSounds().SetName(u"WaveSounds"_s);
    status.SetTaxations(&taxations);
    status.SetLog(&log);
    // The policy reaches every slot, including the SMS stores placed from m_sms.
    for (Slot& slot : m_slots)
        slot.store->SetPolicy(policy);
    taxations.SetCalendar(&agenda);
}

TDataUnits& TDataStores::Log() const
{
    return Get<TDataUnits>();
}

TSettings& TDataStores::Settings() const
{
    return Get<TSettings>();
}

TStatus& TDataStores::Status() const
{
    return Get<TStatus>();
}

TTaxations& TDataStores::Taxations() const
{
    return Get<TTaxations>();
}

TAgenda& TDataStores::Agenda() const
{
    return Get<TAgenda>();
}

TWaveSounds& TDataStores::WaveSounds() const
{
    return Get<TWaveSounds>();
}

TDataSkins& TDataStores::Skins() const
{
    return Get<TDataSkins>();
}

TMessenger& TDataStores::Messenger() const
{
    return Get<TMessenger>();
}

TDataStores::~TDataStores()
{
    // Links between stores are cut before any of them is destroyed.
    Taxations().SetCalendar(nullptr);
    // The SMS stores go first, as they always did: their gateways know the settings' logins.
    Status().SetGateWayLogins(nullptr);
    m_sms.reset();
    // Later stores may refer to earlier ones while they save themselves.
    while (!m_owned.empty())
        m_owned.pop_back();
    // The lock is released only after every owned store has been destroyed.
    Unlock();
}

void TDataStores::place(store::TPersistentComponent& store, const QString& fileName)
{
    // A placed store is owned elsewhere; it starts with no needs and unbound.
    m_slots.push_back({&store, fileName, {}, false});
}

TDataStores::Slot* TDataStores::slotOf(const store::TPersistentComponent& store)
{
    for (Slot& slot : m_slots)
        if (slot.store == &store)
            return &slot;
    return nullptr;
}

const TDataStores::Slot* TDataStores::slotOf(const store::TPersistentComponent& store) const
{
    // The non-const lookup changes nothing, so the cast only reuses it.
    return const_cast<TDataStores*>(this)->slotOf(store);
}

void TDataStores::SetDirectory(const QString& directory)
{
    QString path = QDir::cleanPath(QDir(directory).absolutePath());
    // The folders made here are the user's alone: the log says who called whom and when.
    QStringList made;
    // Collects missing ancestors from the top down: for /a/b/c where only /a exists, made is /a/b
    // then /a/b/c. The walk stops at the root, whose parent is itself.
    for (QString p = path; !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        made.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    for (const QString& p : made) {
        // EEXIST is accepted, for a folder made between the check and this call.
        if (::mkdir(QFile::encodeName(p).constData(), S_IRWXU) != 0 && errno != EEXIST)
            throw VestrelError(withDetail(u"Impossibile creare la cartella dei dati: "_s + path,
                                          QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Catches a path that exists but is a file.
    if (!QFileInfo(path).isDir())
        throw VestrelError(withDetail(u"Impossibile creare la cartella dei dati: "_s + path,
                                      u"Esiste già un file con questo nome"_s));
    // The trailing slash lets file names be appended directly.
    m_directory = path.endsWith(u'/') ? path : path + u'/';
}

bool TDataStores::Lock()
{
    // Locking again while held succeeds at once.
    if (m_lock)
        return true;
    auto lock = std::make_unique<QLockFile>(m_directory + u"Vestrel.lock"_s);
    // Held for as long as the program runs: only a holder that is gone makes it stale.
    lock->setStaleLockTime(0);
    // No waiting: a lock held by another process returns false, and any other failure throws.
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    throw VestrelError(withDetail(u"Impossibile bloccare la cartella dei dati: "_s + m_directory,
                                  lock->error() == QLockFile::PermissionError ? u"Permesso negato"_s
                                                                              : u"Errore sconosciuto"_s));
}

void TDataStores::Unlock()
{
    m_lock.reset();
}

QString TDataStores::LockedMessage() const
{
    return u"Vestrel è in esecuzione sulla cartella dei dati "_s + QDir::toNativeSeparators(m_directory) +
           u": nessun dato è stato scritto. Riprovare quando Vestrel sarà chiuso."_s;
}

void TDataStores::BindAll()
{
    // Indexed because bind recurses through needs; stores already bound are skipped.
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].store)
            bind(*m_slots[i].store);
}

void TDataStores::removeLeftovers(const QString& fileName) const
{
    // A save writes "NAME.XXXXXX" and renames it over NAME; a crash in between leaves it (where
    // the file system has no unnamed temporary files). Only the lock's holder may remove them:
    // another writer could be saving right now. A suffix of lower-case letters alone is more
    // likely a name the user chose ("backup") than a random one.
    if (!Locked())
        return;
    static const QRegularExpression temporary(u"^\\.[A-Za-z0-9]{6}$"_s);
    static const QRegularExpression chosen(u"^\\.[a-z]{6}$"_s);
    const QDir dir(m_directory);
    // For example, Settings.dat.aB3xYz is removed while Settings.dat.backup is kept.
    for (const QString& name : dir.entryList({fileName + u".??????"_s}, QDir::Files | QDir::Hidden)) {
        const QString suffix = name.mid(fileName.size());
        if (temporary.match(suffix).hasMatch() && !chosen.match(suffix).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}

void TDataStores::bind(store::TPersistentComponent& store)
{
    Slot* slot = slotOf(store);
    // Unknown or already bound stores are skipped, which also ends the recursion through needs.
    if (!slot || slot->bound)
        return;
    for (store::TPersistentComponent* needed : slot->needs)
        bind(*needed);
    // The default directory is chosen only when no directory was set before.
    if (m_directory.isEmpty())
        SetDirectory(DataDirectory());
    slot = slotOf(store);
    removeLeftovers(slot->fileName);
    // Marked before the file name is set and unmarked if setting it throws, so a failed store can
    // be bound again.
    slot->bound = true;
    try {
        store.SetFileName(m_directory + slot->fileName);
    } catch (...) {
        slotOf(store)->bound = false;
        throw;
    }
}

bool TDataStores::IsBound(const store::TPersistentComponent& store) const
{
    const Slot* slot = slotOf(store);
    return slot && slot->bound;
}

void TDataStores::ChooseProfile(const QString& name)
{
    TSettings& settings = Settings();
    TProfileItem* profile = settings.FindProfile(name);
    // An unknown name falls back to the first profile; with no profiles the status gets null.
    if (!profile && settings.Profiles().Count() > 0)
        profile = settings.Profiles()[0];
    Status().SetProfile(profile);
}

void TDataStores::ChooseTariff()
{
    TTaxations& taxations = Taxations();
    // Same fallback for the default tariff: the first one, or null if there are none.
    TTaxItem* tax = taxations.FindTax(Status().DefaultTax());
    if (!tax && taxations.Taxs().Count() > 0)
        tax = taxations.Taxs()[0];
    Status().SetTax(tax);
}

QStringList TDataStores::SaveModified()
{
    // Unbound stores are never saved; the result lists what stayed modified after saving.
    for (const Slot& slot : m_slots)
        if (slot.store && slot.bound && slot.store->Modified())
            slot.store->Save();
    return Unsaved();
}

QStringList TDataStores::Unsaved() const
{
    QStringList files;
    // Under the read-only policy nothing is reported as unsaved.
    if (m_policy == store::StorePolicy::ReadOnly)
        return files;
    for (const Slot& slot : m_slots)
        if (slot.store && slot.bound && slot.store->Modified() && !slot.store->FileName().isEmpty())
            files << slot.store->FileName();
    return files;
}

} // namespace vestrel
