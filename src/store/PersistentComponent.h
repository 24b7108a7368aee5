#pragma once

#include "Schema.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vestrel {
class Timer;
}

namespace vestrel::store {

// What a store does when its file cannot be read, chosen by whoever binds it.
enum class StorePolicy {
    // The windowed program: a file that cannot be decoded is set aside as name + "@error" (the
    // log offering to save what was read) and the process ends.
    Program,
    // A command: a file that cannot be opened or decoded raises an error naming it and the
    // reason; the file stays as it is.
    Command,
    // A reading command: as Command, and a file that exists is never rewritten.
    ReadOnly,
};

// A store: one object bound to one file in the data directory, saved whole in the component
// stream. Binding loads the file (creating it first when missing), every change marks the store
// modified, a modified store saves itself ten seconds later, and a file that cannot be decoded
// is set aside as name + "@error" and the process ends.
//
// A concrete store calls SaveOnDestroy() first thing in its own destructor, while its
// collections still exist.
class TPersistentComponent : public QObject, public TPersistent {
    Q_OBJECT
public:
    using Notify = std::function<void(TPersistentComponent* sender)>;

    explicit TPersistentComponent(QObject* owner = nullptr);
    ~TPersistentComponent() override;

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    // The component base.
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    qint32 Tag() const { return m_tag; }
    void SetTag(qint32 tag) { assign(m_tag, tag); }

    bool Modified() const { return m_modified; }
    int AutoSaveInterval() const { return m_autoSaveInterval; }
    Timer* AutoSaveTimer() const { return m_autoSaveTimer; }
    bool Loading() const { return m_loading; }
    bool FileExisted() const { return m_fileExisted; }
    bool SaveFailed() const { return m_saveFailed; }
    StorePolicy Policy() const { return m_policy; }
    void SetPolicy(StorePolicy policy) { m_policy = policy; }

    QString FileName() const { return m_fileName; }
    // Binds the store and loads it; on an error the store is left unbound and the error passes on.
    void SetFileName(const QString& name);

    qint32 Version() const { return m_version; }
    void SetVersion(qint32 version) { assign(m_version, version); }
    bool AskOnLoadError() const { return m_askOnLoadError; }
    void SetAskOnLoadError(bool ask) { assign(m_askOnLoadError, ask); }

    Notify OnChange;
    Notify OnLoaded;

    virtual void Load();
    virtual void Save();
    virtual void DoLoaded();

    void SetModified(bool value);
    bool CheckVersion(qint32 expected);
    // Reads another file of the same store kind into this store: no rename, no message.
    void ImportFromFile(const QString& path);
    // Deletes the file and unbinds, so the next start recreates it from the constructor defaults.
    void RestoreFactoryDefaults();

protected:
    // While true, becoming modified does not raise OnChange.
    bool ChangeLock = false;

    void SaveOnDestroy();
    // For a post-load step that finds the decoded data unusable: in the program the file is set
    // aside as name + "@error" with the load-failure notice, and the store goes on from its
    // defaults (the caller restores them); in a command a VestrelError names the file and the
    // reason, and the file stays.
    void SetAsideUnusableFile(const QString& error);
    // Leaves the file as it is from here on: nothing is saved until the store is bound again.
    void Unbind() { m_fileName.clear(); }

    // The setter pattern of every store: compare, assign, mark modified.
    template <class V, class U>
    void assign(V& field, const U& value)
    {
        if (field == value)
            return;
        field = value;
        SetModified(true);
    }

private:
    void autoSaveTick();
    [[noreturn]] void rejectUnreadableFile(const QString& error);
    void moveAside();

    bool m_modified = false;
    int m_autoSaveInterval = 10'000;
    QString m_fileName;
    Timer* m_autoSaveTimer;
    bool m_loading = false;
    bool m_fileExisted = false;
    bool m_saveFailed = false;
    QString m_saveFailure;
    qint32 m_tag = 0;
    qint32 m_version = 0;
    bool m_askOnLoadError = false;
    StorePolicy m_policy = StorePolicy::Program;
};

} // namespace vestrel::store
