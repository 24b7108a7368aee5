#include "PersistentComponent.h"

#include "StoreStream.h"

#include "common/Dialogs.h"
#include "common/Files.h"
#include "common/ProcessExit.h"
#include "common/StringHelpers.h"
#include "common/Timer.h"
#include "common/VestrelError.h"

#include <QFile>

namespace vestrel::store {

using namespace Qt::Literals::StringLiterals;

namespace {

const ClassInfo& componentClassInfo()
{
    using T = TPersistentComponent;
    static const ClassInfo info = ClassBuilder<T>("TComponent", nullptr)
                                      .string("Name", &T::Name, &T::SetName)
                                      .notStored()
                                      .integer("Tag", &T::Tag, &T::SetTag)
                                      .withDefault(0)
                                      .build();
    return info;
}

} // namespace

const ClassInfo& TPersistentComponent::staticClassInfo()
{
    using T = TPersistentComponent;
    static const ClassInfo info =
        ClassBuilder<T>("TPersistentComponent", &componentClassInfo())
            .integer("Version", &T::Version, &T::SetVersion)
            .withDefault(0)
            .boolean("AskOnLoadError", &T::AskOnLoadError, &T::SetAskOnLoadError)
            .event("OnChange", [](T& s) { s.OnChange = nullptr; })
            .event("OnLoaded", [](T& s) { s.OnLoaded = nullptr; })
            .build();
    return info;
}

TPersistentComponent::TPersistentComponent(QObject* owner)
    : QObject(owner),
      m_autoSaveTimer(new Timer(this, u"FTimerAutoSavePersistentComponent"_s, m_autoSaveInterval))
{
    connect(m_autoSaveTimer, &Timer::timeout, this, &TPersistentComponent::autoSaveTick);
}

TPersistentComponent::~TPersistentComponent() = default;

void TPersistentComponent::SaveOnDestroy()
{
    if (m_modified)
        Save();
}

void TPersistentComponent::SetFileName(const QString& name)
{
    m_fileName = TrimBlanks(name);
    if (m_fileName.isEmpty())
        return;
    try {
        m_fileExisted = QFile::exists(m_fileName);
        if (!m_fileExisted)
            Save();
        MakeOwnerWritable(m_fileName);
        Load();
    } catch (...) {
        m_fileName.clear();
        throw;
    }
}

void TPersistentComponent::Load()
{
    m_loading = true;
    // Whatever way the load ends (an error of ours, out of memory), the store is loading no more,
    // or every later change would go unsaved.
    struct LoadEnd {
        bool& loading;
        ~LoadEnd() { loading = false; }
    } loadEnd{m_loading};
    if (!m_fileName.isEmpty()) {
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            const QString message = withDetail(u"Impossibile aprire il file: "_s + m_fileName, file.errorString());
            if (m_policy != StorePolicy::Program)
                throw VestrelError(message);
            ShowWarningBox(message);
        } else {
            try {
                ReadStore(file, *this);
            } catch (const VestrelError& e) {
                file.close();
                if (m_policy != StorePolicy::Program)
                    throw VestrelError(withDetail(u"Impossibile caricare i dati dal file: "_s + m_fileName, e.message()));
                rejectUnreadableFile(e.message());
            }
        }
    }
    m_loading = false;
    DoLoaded();
}

void TPersistentComponent::moveAside()
{
    const QString aside = m_fileName + u"@error"_s;
    if (QFile::exists(aside))
        DeleteFileForced(aside);
    QFile::rename(m_fileName, aside);
}

void TPersistentComponent::SetAsideUnusableFile(const QString& error)
{
    const QString head = u"Impossibile caricare i dati dal file: "_s + m_fileName;
    if (m_policy != StorePolicy::Program)
        throw VestrelError(withDetail(head, error));
    moveAside();
    ShowInfoBox(head + u" il file sarà ricreato!\r["_s + error + u']');
}

void TPersistentComponent::rejectUnreadableFile(const QString& error)
{
    moveAside();
    const QString head = u"Impossibile caricare i dati dal file: "_s + m_fileName + u" il file sarà ricreato!\r"_s;
    if (m_askOnLoadError) {
        if (AskYesNo(head + withDetail(u"Provo a salvare il salvabile?"_s, error)) == DialogAnswer::Yes) {
            m_loading = false;
            Save();
        }
    } else {
        ShowInfoBox(head + u'[' + error + u']');
    }
    TerminateProcess(0);
}

void TPersistentComponent::Save()
{
    if (m_fileName.isEmpty())
        return;
    // A reading command leaves a file that existed as it found it; one it had to create holds
    // the defaults, completed by the post-load steps.
    if (m_policy == StorePolicy::ReadOnly && m_fileExisted)
        return;
    try {
        WriteStoreFile(m_fileName, *this);
        m_saveFailure.clear();
        SetModified(false);
    } catch (const VestrelError& e) {
        m_saveFailed = true;
        // What was not written waits for the next save, also in a store whose changes do not
        // mark it by themselves (the log adds a record and saves at once).
        SetModified(true);
        // Said once: the same failure again (the autosave retrying on a full disk) is not
        // repeated, so boxes do not pile up and a command does not print it at every try.
        const QString message = withDetail(u"Impossibile salvare il file: "_s + m_fileName, e.message());
        if (message != m_saveFailure) {
            m_saveFailure = message;
            ShowWarningBox(message);
        }
    }
}

void TPersistentComponent::DoLoaded()
{
    if (OnLoaded)
        OnLoaded(this);
}

void TPersistentComponent::SetModified(bool value)
{
    if (m_loading || value == m_modified)
        return;
    if (value && !ChangeLock && OnChange)
        OnChange(this);
    m_modified = value;
    m_autoSaveTimer->setEnabled(value);
}

void TPersistentComponent::autoSaveTick()
{
    // Also after a failure: what could not be written is written once there is room again.
    if (m_modified)
        Save();
}

bool TPersistentComponent::CheckVersion(qint32 expected)
{
    const bool result = expected == m_version || !m_fileExisted;
    if (expected != m_version) {
        SetVersion(expected);
        Save();
    }
    return result;
}

void TPersistentComponent::ImportFromFile(const QString& path)
{
    const QString name = TrimBlanks(path);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw VestrelError(file.errorString());
    try {
        ReadStore(file, *this);
    } catch (const VestrelError& e) {
        throw VestrelError(withDetail(u"Impossibile importare i dati dal file: "_s + path, e.message()));
    }
}

void TPersistentComponent::RestoreFactoryDefaults()
{
    if (!m_fileName.isEmpty())
        DeleteFileForced(m_fileName);
    m_fileName.clear();
}

} // namespace vestrel::store
