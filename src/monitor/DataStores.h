#pragma once

#include "store/PersistentComponent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class QLockFile;

namespace vestrel {

class SmsStores;
class TAgenda;
class TDataSkins;
class TDataUnits;
class TMessenger;
class TSettings;
class TStatus;
class TTaxations;
class TWaveSounds;

// The one owner of the program's stores. It knows every store (class, file, the order in which
// start-up binds them), creates them unbound, binds them in a data directory, makes the start-up
// choices of profile and tariff, and holds the data directory's lock, so that one process at a
// time writes there.
//
// The caller chooses what a damaged file does (StorePolicy): the windowed program sets it aside
// and ends as the program always did; a command gets an error naming the file and the reason,
// and nothing is moved or rewritten; a reading command never writes at all.
//
// Adding a store: one add<…>() line in the constructor, in its place of the bind order. The skin
// store is data only (QtGui for its pictures, no widgets); the windows that wear it are the
// program's.
class TDataStores : public QObject {
public:
    explicit TDataStores(store::StorePolicy policy = store::StorePolicy::Program, QObject* owner = nullptr);
    ~TDataStores() override;
    TDataStores(const TDataStores&) = delete;
    TDataStores& operator=(const TDataStores&) = delete;

    store::StorePolicy Policy() const { return m_policy; }

    TDataUnits& Log() const;
    TSettings& Settings() const;
    TStatus& Status() const;
    TTaxations& Taxations() const;
    TAgenda& Agenda() const;
    TWaveSounds& WaveSounds() const;
    TDataSkins& Skins() const;
    // The gateways, messages and phone book, linked to each other and to the settings' logins.
    SmsStores& Sms() const { return *m_sms; }
    TMessenger& Messenger() const;

    // The store of class S (its header included by the caller).
    template <class S>
    S& Get() const
    {
        for (const Slot& slot : m_slots)
            if (auto* s = dynamic_cast<S*>(slot.store.data()))
                return *s;
        throw std::logic_error("store not owned");
    }

    // The data directory, created with its parents (private to the user) when missing; raises a
    // VestrelError naming it and the reason when it cannot be made.
    void SetDirectory(const QString& directory);
    // With a trailing "/".
    const QString& Directory() const { return m_directory; }

    // Takes the lock of the data directory (taking over one left by a process that is gone).
    // False when another process holds it; raises a VestrelError when the lock cannot be written.
    bool Lock();
    bool Locked() const { return m_lock != nullptr; }
    void Unlock();
    // What a writer says when it finds the lock held.
    QString LockedMessage() const;

    // Every store in the bind order (a file missing is created with its defaults).
    void BindAll();
    // One store and those it depends on (the calendar before the tariffs); again does nothing.
    template <class S>
    S& Bound()
    {
        S& s = Get<S>();
        bind(s);
        return s;
    }
    bool IsBound(const store::TPersistentComponent& store) const;

    // The profile whose user name is `name`, else the first; it becomes the status's profile.
    void ChooseProfile(const QString& name);
    // The status's default tariff, else the first; it becomes the status's tariff.
    void ChooseTariff();

    // Saves every bound store that is still modified; the files that could not be saved.
    QStringList SaveModified();
    // The files of bound stores still holding unsaved changes.
    QStringList Unsaved() const;

private:
    struct Slot {
        // Null once a store of the SMS bundle is gone, which goes first.
        QPointer<store::TPersistentComponent> store;
        QString fileName;
        std::vector<store::TPersistentComponent*> needs;
        bool bound = false;
    };

    template <class S, class... Args>
    S& add(const QString& fileName, Args&&... args)
    {
        m_owned.push_back(std::make_unique<S>(std::forward<Args>(args)...));
        auto& s = static_cast<S&>(*m_owned.back());
        place(s, fileName);
        return s;
    }
    // A store owned by a bundle of this owner, in its place of the bind order.
    void place(store::TPersistentComponent& store, const QString& fileName);
    void bind(store::TPersistentComponent& store);
    void removeLeftovers(const QString& fileName) const;
    Slot* slotOf(const store::TPersistentComponent& store);
    const Slot* slotOf(const store::TPersistentComponent& store) const;

    store::StorePolicy m_policy;
    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    std::vector<std::unique_ptr<store::TPersistentComponent>> m_owned;
    std::unique_ptr<SmsStores> m_sms;
    std::vector<Slot> m_slots;
};

} // namespace vestrel
