#include "TariffEditCommands.h"

#include "CliCommands.h"
#include "DataFiles.h"

#include "common/DateFormat.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "store/Schema.h"
#include "tariff/TaxDeletion.h"
#include "tariff/TaxForm.h"
#include "tariff/Taxations.h"
#include "tariff/TimeTable.h"

#include <QRegularExpression>

#include <map>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Usage = u"tariff new --operator GESTORE --name NOME [--kind tempo|scatti] [--description TESTO]\n"
                      "  tariff paint \"GESTORE - NOME\" --table feriali|sabato|festivi --band ridotta|intera|punta --from hh:mm[:ss] --to hh:mm[:ss]\n"
                      "  tariff set \"GESTORE - NOME\" PROPRIETÀ=VALORE …\n"
                      "  tariff show \"GESTORE - NOME\"\n"
                      "  tariff delete \"GESTORE - NOME\""_s;

// "--name value" pairs after the positional arguments; nullopt when one has no value or is not
// among `known`.
std::optional<std::map<QString, QString>> options(const QStringList& args, const QStringList& known)
{
    std::map<QString, QString> found;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (!known.contains(args[i]) || i + 1 >= args.size())
            return std::nullopt;
        found[args[i]] = args[i + 1];
    }
    return found;
}

TTaxItem& findTax(DataFiles& files, const QString& name)
{
    TTaxItem* tax = files.taxations().FindTax(name);
    if (!tax)
        throw VestrelError(u"Tariffa sconosciuta: "_s + name);
    return *tax;
}

void save(TTaxations& taxations)
{
    taxations.Save();
    if (taxations.SaveFailed())
        throw VestrelError(u"La tariffa non è stata salvata."_s);
}

std::optional<TTipoTariffa> kindNamed(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"tempo"_s || t == u"tttat"_s)
        return ttTat;
    if (t == u"scatti"_s || t == u"ttscatti"_s)
        return ttScatti;
    return std::nullopt;
}

// hh:mm or hh:mm:ss; "24:00" is the end of the day.
std::optional<TDateTime> timeNamed(const QString& text)
{
    static const QRegularExpression pattern(u"^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"_s);
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt(), n = m.captured(2).toInt(), s = m.captured(3).toInt();
    if (h == 24 && n == 0 && s == 0)
        return EndOfDay;
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return EncodeTime(h, n, s);
}

std::optional<bool> flagNamed(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true"_s || t == u"sì"_s || t == u"si"_s || t == u"yes"_s || t == u"1"_s)
        return true;
    if (t == u"false"_s || t == u"no"_s || t == u"0"_s)
        return false;
    return std::nullopt;
}

QString invalidText(const QString& label)
{
    return u"Il valore specificato per il campo «"_s + label + u"» non è valido!"_s;
}

int newTax(const QStringList& args, CliIO& io)
{
    const auto opts = options(args, {u"--operator"_s, u"--name"_s, u"--kind"_s, u"--description"_s});
    if (!opts || !opts->count(u"--operator"_s) || !opts->count(u"--name"_s))
        return 2;
    TTipoTariffa kind = ttTat;
    if (opts->count(u"--kind"_s)) {
        const auto named = kindNamed(opts->at(u"--kind"_s));
        if (!named)
            return 2;
        kind = *named;
    }
    const QString gestore = opts->at(u"--operator"_s);
    const QString nome = opts->at(u"--name"_s);
    QStringList missing;
    if (TrimBlanks(gestore).isEmpty())
        missing << u"- Gestore"_s;
    if (TrimBlanks(nome).isEmpty())
        missing << u"- Nome"_s;
    if (!missing.isEmpty())
        throw VestrelError(TaxFormProblemsText(QStringList{u"I seguenti campi sono obbligatori: "_s} + missing));
    DataFiles files;
    const QString description = opts->count(u"--description"_s) ? opts->at(u"--description"_s) : QString();
    TTaxItem* tax = nullptr;
    try {
        tax = files.taxations().AddTax(gestore, nome, kind, description);
    } catch (const VestrelError& e) {
        throw VestrelError(u"I dati non sono corretti: "_s + e.message());
    }
    save(files.taxations());
    io.out << tax->DisplayName() << '\n';
    return 0;
}

int paint(const QStringList& args, CliIO& io)
{
    if (args.isEmpty())
        return 2;
    const auto opts = options(args.mid(1), {u"--table"_s, u"--band"_s, u"--from"_s, u"--to"_s});
    if (!opts || opts->size() != 4)
        return 2;
    const QString tableName = opts->at(u"--table"_s).trimmed().toLower();
    const std::optional<TColor> color = BandColorNamed(opts->at(u"--band"_s));
    const std::optional<TDateTime> from = timeNamed(opts->at(u"--from"_s));
    const std::optional<TDateTime> to = timeNamed(opts->at(u"--to"_s));
    if (!color)
        throw VestrelError(u"Fascia sconosciuta: "_s + opts->at(u"--band"_s) + u" (ridotta, intera o punta)"_s);
    if (!from || !to)
        throw VestrelError(u"Orario non valido: "_s + (from ? opts->at(u"--to"_s) : opts->at(u"--from"_s))
                           + u" (formato hh:mm o hh:mm:ss)"_s);
    DataFiles files;
    TTaxItem& tax = findTax(files, args[0]);
    TBandItems* table = tableName == u"feriali"_s ? &tax.BandsFeriali()
                        : tableName == u"sabato"_s ? &tax.BandsSabato()
                        : tableName == u"festivi"_s ? &tax.BandsFestivi()
                                                    : nullptr;
    if (!table)
        throw VestrelError(u"Tabella sconosciuta: "_s + opts->at(u"--table"_s) + u" (feriali, sabato o festivi)"_s);
    TTimeTable bar;
    bar.LoadBands(*table);
    bar.Paint(*from, *to, *color);
    bar.StoreBands(*table);
    save(files.taxations());
    io.out << ForTerminal(tax.DescribeBands(*table)) << '\n';
    return 0;
}

// The form field a property name stands for, set from its text; false for a name that is not
// one of the window's fields.
struct Assignment {
    QString property;
    QString label;
    std::function<bool(TaxForm&, const QString&)> apply;
    // The kind whose page holds the field, when it is on one.
    std::optional<TTipoTariffa> page;
    std::optional<TFasciaOraria> band;
};

std::map<QString, Assignment> assignments()
{
    std::map<QString, Assignment> map;
    const auto text = [](QString TaxForm::*field) {
        return [field](TaxForm& f, const QString& v) { f.*field = v; return true; };
    };
    map[u"gestore"_s] = {u"Gestore"_s, u"Gestore"_s, text(&TaxForm::gestore), {}, {}};
    map[u"nome"_s] = {u"Nome"_s, u"Nome"_s, text(&TaxForm::nome), {}, {}};
    map[u"descrizione"_s] = {u"Descrizione"_s, u"Descrizione"_s, text(&TaxForm::descrizione), {}, {}};
    map[u"skinname"_s] = {u"SkinName"_s, u"Skin da caricare quando si imposta la tariffa"_s, text(&TaxForm::skinName), {}, {}};
    map[u"scattiallarisposta"_s] = {u"ScattiAllaRisposta"_s, u"Numero di scatti alla risposta"_s, text(&TaxForm::scattiAllaRisposta), ttScatti, {}};
    map[u"minlimite"_s] = {u"MinLimite"_s, u"Impostazione tempo limite"_s, text(&TaxForm::minLimite), ttTat, {}};
    map[u"bonusmese"_s] = {u"BonusMese"_s, u"Secondi gratis al mese"_s, text(&TaxForm::bonusMese), {}, {}};
    map[u"bonusdisponibile"_s] = {u"BonusDisponibile"_s, u"Secondi gratis disponibili"_s, text(&TaxForm::bonusDisponibile), {}, {}};
    map[u"tipo"_s] = {u"Tipo"_s, u"Tipo"_s, [](TaxForm& f, const QString& v) {
                          const auto k = kindNamed(v);
                          if (k)
                              f.tipo = *k;
                          return bool(k);
                      }, {}, {}};
    map[u"compare"_s] = {u"Compare"_s, u"Esegui il confronto per la tariffa"_s, [](TaxForm& f, const QString& v) {
                             const auto b = flagNamed(v);
                             if (b)
                                 f.compare = *b;
                             return bool(b);
                         }, {}, {}};
    map[u"vestrel"_s] = {u"Vestrel"_s, u"Vestrel"_s, [](TaxForm& f, const QString& v) {
                             const auto t = timeNamed(v);
                             if (t)
                                 f.vestrel = *t;
                             return bool(t);
                         }, {}, {}};
    const std::pair<QString, TFasciaOraria> bands[] = {
        {u"Punta"_s, foPunta}, {u"Intera"_s, foIntera}, {u"Ridotta"_s, foRidotta}};
    for (const auto& entry : bands) {
        const QString& name = entry.first;
        const TFasciaOraria band = entry.second;
        const auto field = [band](QString TaxForm::Band::*member) {
            return [band, member](TaxForm& f, const QString& v) {
                f.bands[std::size_t(band)].*member = v;
                return true;
            };
        };
        map[(u"scatti"_s + name).toLower()] = {u"Scatti"_s + name, u"Uno scatto ogni"_s, field(&TaxForm::Band::seconds), ttScatti, band};
        map[(u"tat"_s + name + u'1').toLower()] = {u"Tat"_s + name + u'1', {}, field(&TaxForm::Band::rate1), ttTat, band};
        map[(u"tat"_s + name + u'2').toLower()] = {u"Tat"_s + name + u'2', {}, field(&TaxForm::Band::rate2), ttTat, band};
        // The same property is the pulse price of one page and the answer charge of the other.
        map[(u"costofisso"_s + name).toLower()] = {u"CostoFisso"_s + name, {}, [band](TaxForm& f, const QString& v) {
                                                        f.bands[std::size_t(band)].pulseCost = v;
                                                        f.bands[std::size_t(band)].fixed = v;
                                                        return true;
                                                    }, {}, band};
    }
    return map;
}

int set(const QStringList& args, CliIO&)
{
    if (args.size() < 2)
        return 2;
    DataFiles files;
    TTaxations& taxations = files.taxations();
    TTaxItem& tax = findTax(files, args[0]);
    TaxForm form = TaxForm::Of(tax);
    form.ShowBandsOf(tax);
    const std::map<QString, Assignment> known = assignments();
    std::vector<const Assignment*> given;
    for (const QString& arg : args.mid(1)) {
        const qsizetype eq = arg.indexOf(u'=');
        if (eq <= 0)
            return 2;
        const QString name = arg.left(eq).trimmed();
        const auto it = known.find(name.toLower());
        if (it == known.end())
            throw VestrelError(u"Proprietà sconosciuta o non modificabile: "_s + name);
        if (!it->second.apply(form, arg.mid(eq + 1)))
            throw VestrelError(TaxFormProblemsText({invalidText(it->second.label)}));
        given.push_back(&it->second);
        // A price the user names is read and stored even when no slot uses its band yet.
        if (it->second.band)
            form.bandShown[std::size_t(*it->second.band)] = true;
    }
    for (const Assignment* a : given)
        if (a->page && *a->page != form.tipo)
            throw VestrelError(u"La proprietà "_s + a->property + u" è delle tariffe "_s
                               + (*a->page == ttTat ? u"a tempo"_s : u"a scatti"_s)
                               + u", la tariffa "_s + tax.DisplayName() + u" non lo è."_s);
    const QStringList problems = form.Check();
    if (!problems.isEmpty())
        throw VestrelError(TaxFormProblemsText(problems));
    const QString inUse = TaxNameInUseText(taxations, &tax, form.gestore, form.nome);
    if (!inUse.isEmpty())
        throw VestrelError(inUse);
    TTaxItem work;
    work.Assign(tax);
    form.StoreInto(work);
    tax.Assign(work);
    save(taxations);
    return 0;
}

QString valueText(const store::PropInfo& p, const TTaxItem& tax)
{
    switch (p.kind) {
    case store::PropKind::String:
        return p.getString(tax);
    case store::PropKind::Enumeration: {
        const qint32 v = p.getOrdinal(tax);
        if (p.names == &store::ClassBuilder<TTaxItem>::BooleanNames())
            return v ? u"true"_s : u"false"_s;
        return p.names && v >= 0 && std::size_t(v) < p.names->size()
                   ? QString::fromLatin1(p.names->at(std::size_t(v)))
                   : QString::number(v);
    }
    case store::PropKind::Float: {
        const double v = p.getFloat(tax);
        if (p.name == "Vestrel")
            return FormatDateTime(u"hh:nn:ss"_s, v);
        if (p.name == "MeseBonus")
            return v == 0 ? QString() : FormatDateTime(u"yyyy-mm-dd"_s, v);
        return QString::number(v, 'g', 15);
    }
    default:
        return QString::number(p.getOrdinal(tax));
    }
}

int show(const QStringList& args, CliIO& io)
{
    if (args.size() != 1)
        return 2;
    DataFiles files;
    TTaxItem& tax = findTax(files, args[0]);
    for (const store::PropInfo& p : tax.classInfo().properties())
        if (p.kind != store::PropKind::Collection)
            io.out << QString::fromLatin1(p.name) << '=' << valueText(p, tax) << '\n';
    for (const TBandItems* table : {&tax.BandsFeriali(), &tax.BandsSabato(), &tax.BandsFestivi()})
        io.out << '\n' << ForTerminal(tax.DescribeBands(*table)) << '\n';
    return 0;
}

int remove(const QStringList& args, CliIO& io)
{
    if (args.size() != 1)
        return 2;
    DataFiles files;
    TTaxItem& tax = findTax(files, args[0]);
    const QString name = tax.DisplayName();
    DeleteTaxByRules(files.taxations(), &tax);
    save(files.taxations());
    io.out << "Eliminata la tariffa " << name << '\n';
    return 0;
}

int tariff(const QStringList& args, CliIO& io)
{
    static const std::map<QString, Command> subcommands = {
        {u"new"_s, newTax}, {u"paint"_s, paint}, {u"set"_s, set}, {u"show"_s, show}, {u"delete"_s, remove}};
    if (args.isEmpty())
        return 2;
    const auto it = subcommands.find(args[0]);
    if (it == subcommands.end())
        return 2;
    return it->second(args.mid(1), io);
}

} // namespace

void RegisterTariffEditCommands()
{
    RegisterCommand(u"tariff"_s, Usage, tariff);
}

} // namespace vestrel::cli
