/*
 * Registers the dump and resave commands, which work directly on a data file named on the command
 * line. dump prints the text form of the file's stream. resave reads the class name from the
 * stream header, creates that store class by name, decodes the file into it and writes it to a
 * second file. A file that cannot be opened raises an error that carries the file name and Qt's
 * error text.
 */
#include "StoreCommands.h"

#include "CliCommands.h"

#include "common/VestrelError.h"
#include "store/PersistentComponent.h"
#include "store/StoreRegistry.h"
#include "store/StoreStream.h"
#include "store/StreamDumper.h"

#include <QFile>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

void openForReading(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw VestrelError(withDetail(u"Impossibile aprire il file: "_s + file.fileName(), file.errorString()));
}

int dump(CommandContext& ctx)
{
    QFile file(ctx.Argument(0));
    openForReading(file);
    ctx.out() << store::DumpStream(file);
    return 0;
}

// Decodes FILE into the store class its header names and encodes it into OUT: no binding, no
// post-load repair, so the bytes show exactly what the codec keeps.
int resave(CommandContext& ctx)
{
    QFile file(ctx.Argument(0));
    openForReading(file);
    const QByteArray className = store::ReadStreamClassName(file);
    auto target = store::StoreRegistry::Create(className);
    if (!target) {
        // An unknown class name prints an error and returns 1 without writing OUT.
        ctx.err() << "Classe sconosciuta: " << QString::fromLatin1(className) << '\n';
        return 1;
    }
    // The file is rewound to the start, so ReadStore decodes it from the header onward.
    file.seek(0);
    store::ReadStore(file, *target);
    store::WriteStoreFile(ctx.Argument(1), *target);
    return 0;
}

} // namespace

void RegisterStoreCommands()
{
    RegisterCommand(CommandSpec(u"dump"_s, u"mostra il contenuto di un file di dati come testo"_s)
                        .Arg(u"FILE"_s, u"il file di dati (per esempio Taxations.dat)"_s)
                        .Runs(dump));
    RegisterCommand(CommandSpec(u"resave"_s, u"rilegge un file di dati e lo riscrive in un altro file"_s)
                        .Arg(u"FILE"_s, u"il file di dati da leggere"_s)
                        .Arg(u"OUT"_s, u"il file da scrivere"_s)
                        .Runs(resave));
}

} // namespace vestrel::cli
