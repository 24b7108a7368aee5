#include "ProcessValues.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

#include <sys/stat.h>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

struct Values {
    QString executable;
    QString title;
    QString dataDir;
    TStartMode mode = smRun;
};

std::optional<Values>& values()
{
    static std::optional<Values> v;
    return v;
}

QString withSlash(QString dir)
{
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

const Values& current()
{
    if (!values())
        InitProcessValues(QFileInfo(u"/proc/self/exe"_s).canonicalFilePath());
    return *values();
}

} // namespace

void InitProcessValues(const QString& executablePath)
{
    Values v;
    v.executable = QFileInfo(executablePath).absoluteFilePath();
    v.title = ApplicationTitleFor(executablePath);
    v.dataDir = DataDirectoryFor(executablePath);
    // A first start in a fresh home: the stores' folder must exist before they save, with its
    // parents, for the user alone (a failure is told by whoever binds the stores).
    QStringList missing;
    for (QString p = QDir::cleanPath(v.dataDir); !p.isEmpty() && !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    for (const QString& p : missing)
        ::mkdir(QFile::encodeName(p).constData(), S_IRWXU);
    v.mode = StartModeFor(executablePath);
    values() = std::move(v);
}

QString DataDirectoryFor(const QString& executablePath)
{
    const QString forced = qEnvironmentVariable("VESTREL_DATA_DIR");
    if (!forced.isEmpty())
        return withSlash(QDir::cleanPath(QDir(forced).absolutePath()));
    const QFileInfo exeDir(QFileInfo(executablePath).absolutePath());
    // The package's folders belong to the system, even where root could write in them.
    const bool systemFolder = exeDir.absoluteFilePath().startsWith(u"/usr/"_s);
    if (exeDir.isDir() && exeDir.isWritable() && !systemFolder)
        return withSlash(exeDir.absoluteFilePath());
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + u"/.local/share"_s;
    return withSlash(base + u"/Vestrel"_s);
}

QString ApplicationTitleFor(const QString& executablePath)
{
    // The installer and the remover work on the program's settings, captioned with its name.
    if (StartModeFor(executablePath) != smRun)
        return u"Vestrel"_s;
    QString base = QFileInfo(executablePath).completeBaseName();
    if (base.endsWith(u"-cli"_s, Qt::CaseInsensitive))
        base.chop(4);
    if (base.isEmpty())
        return base;
    return base.left(1).toUpper() + base.mid(1).toLower();
}

TStartMode StartModeFor(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).fileName().toLower();
    if (name == u"setup.exe"_s || name == u"setup"_s)
        return smSetup;
    if (name == u"_uninstallvestrel.exe"_s || name == u"_uninstallvestrel"_s)
        return smUninstall;
    return smRun;
}

int BuildNumberOf(const QString& version)
{
    bool ok = false;
    const int build = version.mid(version.lastIndexOf(u'.') + 1).toInt(&ok);
    return ok ? build : -1;
}

QString ExecutablePath()
{
    return current().executable;
}

QString ApplicationTitle()
{
    return current().title;
}

QString DataDirectory()
{
    return current().dataDir;
}

TStartMode StartMode()
{
    return current().mode;
}

// The version, kept in the executable's bytes behind a fixed prefix, so that the installer can read
// the version of another copy of the program (FileVersion).
extern "C" __attribute__((used)) const char vestrelVersionMarker[] = "@(#)Vestrel version " VESTREL_VERSION;

QString ProgramVersion()
{
    return QString::fromLatin1(vestrelVersionMarker + sizeof("@(#)Vestrel version ") - 1);
}

int BuildNumber()
{
    return BuildNumberOf(ProgramVersion());
}

} // namespace vestrel
