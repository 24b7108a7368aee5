/*
 * Registers the five tariff commands (new, paint, set, show, delete), which work on the tariff
 * store bound in the command context. Every command except "new" first resolves its tariff
 * argument through findTax. The writing commands change the tariff through the form, time-table
 * and deletion helpers and end with save, which throws when the store still reports changes after
 * saving. "tariff set" matches each PROPERTY=VALUE argument against the table built by
 * assignments() and fills a TaxForm loaded from the tariff. It checks page kind, form rules and
 * name clashes before copying the result into the tariff. "tariff show" prints each non-collection
 * property through valueText and then the three band tables.
 */
#include "TariffEditCommands.h"

#include "CliCommands.h"

#include "common/DateFormat.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "monitor/DataStores.h"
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

// Turns a null result of FindTax into a VestrelError that names the tariff, so callers always get
// a usable reference.
TTaxItem& findTax(TTaxations& taxations, const QString& name)
{
    TTaxItem* tax = taxations.FindTax(name);
    if (!tax)
        throw VestrelError(u"Tariffa sconosciuta: "_s + name);
    return *tax;
}

// A save is judged by its effect: if the store is still Modified() after Save(), the writing
// command throws instead of returning 0 with changes left unsaved.
void save(TTaxations& taxations)
{
    taxations.Save();
    if (taxations.Modified())
        throw VestrelError(u"La tariffa non è stata salvata."_s);
}

// Accepts the Italian word or the enum name, case-insensitively and ignoring surrounding blanks.
// Anything else yields nullopt, so each caller picks its own error.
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
    // Compiled once. Hours take one or two digits, while minutes and optional seconds take exactly
    // two, so "7:5" does not match.
    static const QRegularExpression pattern(u"^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"_s);
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // An absent seconds group captures an empty string, and its toInt() gives 0. For example,
    // "7:05" becomes EncodeTime(7, 5, 0).
    const int h = m.captured(1).toInt(), n = m.captured(2).toInt(), s = m.captured(3).toInt();
    // Only an exact 24:00 or 24:00:00 means the end of the day. "24:01" fails the range check
    // below because h > 23.
    if (h == 24 && n == 0 && s == 0)
        return EndOfDay;
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    return EncodeTime(h, n, s);
}

// Accepts true, sì, si, yes or 1, and false, no or 0, case-insensitively. Any other text yields
// nullopt, so the "Compare" entry can report the value as invalid.
std::optional<bool> flagNamed(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true"_s || t == u"sì"_s || t == u"si"_s || t == u"yes"_s || t == u"1"_s)
        return true;
    if (t == u"false"_s || t == u"no"_s || t == u"0"_s)
        return false;
    return std::nullopt;
}

// The message used by "tariff set" when a field's apply rejects its text, built from the entry's
// label.
QString invalidText(const QString& label)
{
    return u"Il valore specificato per il campo «"_s + label + u"» non è valido!"_s;
}

// Without --kind the new tariff is time-based. An unknown kind is a usage error, raised before any
// field is checked.
int newTax(CommandContext& ctx)
{
    TTipoTariffa kind = ttTat;
    if (ctx.IsSet(u"kind"_s)) {
        const auto named = kindNamed(ctx.Value(u"kind"_s));
        if (!named)
            throw UsageError{u"Tipo sconosciuto: "_s + ctx.Value(u"kind"_s) + u" (tempo o scatti)"_s};
        kind = *named;
    }
    const QString gestore = ctx.Value(u"operator"_s);
    const QString nome = ctx.Value(u"name"_s);
    // Blank Gestore and Nome are collected together, so one error lists every required field that
    // is missing.
    QStringList missing;
    if (TrimBlanks(gestore).isEmpty())
        missing << u"- Gestore"_s;
    if (TrimBlanks(nome).isEmpty())
        missing << u"- Nome"_s;
    if (!missing.isEmpty())
        throw VestrelError(TaxFormProblemsText(QStringList{u"I seguenti campi sono obbligatori: "_s} + missing));
    TTaxations& taxations = ctx.Stores().Bound<TTaxations>();
    const QString description = ctx.Value(u"description"_s);
    TTaxItem* tax = nullptr;
    // Errors from AddTax are rethrown with a prefix. Nothing is saved in that case.
    try {
        tax = taxations.AddTax(gestore, nome, kind, description);
    } catch (const VestrelError& e) {
        throw VestrelError(u"I dati non sono corretti: "_s + e.message());
    }
    // Saved before the name is printed, so a printed name always belongs to a stored tariff.
    save(taxations);
    ctx.out() << tax->DisplayName() << '\n';
    return 0;
}

// Every option is parsed before the tariff is looked up. A bad band or time therefore fails
// without touching the store.
int paint(CommandContext& ctx)
{
    const QString tableName = ctx.Value(u"table"_s).trimmed().toLower();
    const std::optional<TColor> color = BandColorNamed(ctx.Value(u"band"_s));
    const std::optional<TDateTime> from = timeNamed(ctx.Value(u"from"_s));
    const std::optional<TDateTime> to = timeNamed(ctx.Value(u"to"_s));
    if (!color)
        throw VestrelError(u"Fascia sconosciuta: "_s + ctx.Value(u"band"_s) + u" (ridotta, intera o punta)"_s);
    // The message quotes the value that failed. If "from" parsed, the bad one is "to"; if both
    // failed, "from" is quoted.
    if (!from || !to)
        throw VestrelError(u"Orario non valido: "_s + (from ? ctx.Value(u"to"_s) : ctx.Value(u"from"_s))
                           + u" (formato hh:mm o hh:mm:ss)"_s);
    TTaxations& taxations = ctx.Stores().Bound<TTaxations>();
    TTaxItem& tax = findTax(taxations, ctx.Argument(0));
    // The table name is lowercased, so "Feriali" works. Any name other than the three yields null
    // and an error.
    TBandItems* table = tableName == u"feriali"_s ? &tax.BandsFeriali()
                        : tableName == u"sabato"_s ? &tax.BandsSabato()
                        : tableName == u"festivi"_s ? &tax.BandsFestivi()
                                                    : nullptr;
    if (!table)
        throw VestrelError(u"Tabella sconosciuta: "_s + ctx.Value(u"table"_s) + u" (feriali, sabato o festivi)"_s);
    // The bands are loaded into a time table, painted from "from" to "to" in the colour, and
    // written back into the same table. The load must come before the paint, or the other slots
    // would be lost.
    TTimeTable bar;
    bar.LoadBands(*table);
    bar.Paint(*from, *to, *color);
    bar.StoreBands(*table);
    save(taxations);
    // Prints the whole table after the change, not just the painted span.
    ctx.out() << ForTerminal(tax.DescribeBands(*table)) << '\n';
    return 0;
}

// The form field a property name stands for, set from its text; false for a name that is not
// one of the window's fields.
struct Assignment {
    // The canonical property spelling, used in the error for a property on the wrong page.
    QString property;
    // The field label passed to invalidText. It is empty for the rate and fixed-cost entries,
    // whose apply never fails.
    QString label;
    // Sets the field from the raw value text and returns false only when the text cannot be
    // parsed.
    std::function<bool(TaxForm&, const QString&)> apply;
    // The kind whose page holds the field, when it is on one.
    std::optional<TTipoTariffa> page;
    // When set, "tariff set" marks this band as shown, so its value is read and stored.
    std::optional<TFasciaOraria> band;
};

// Keys are lowercase, and "set" lowercases the given name, so property names match
// case-insensitively.
std::map<QString, Assignment> assignments()
{
    std::map<QString, Assignment> map;
    // Builds an apply that stores the text as given and always succeeds. These values are judged
    // later, by form.Check().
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
    // Typed fields are parsed at once, so a bad value fails on its own argument with the field's
    // label.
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
    // Each of the three bands gets four entries. For "Intera" they are scattiintera, tatintera1,
    // tatintera2 and costofissointera.
    const std::pair<QString, TFasciaOraria> bands[] = {
        {u"Punta"_s, foPunta}, {u"Intera"_s, foIntera}, {u"Ridotta"_s, foRidotta}};
    for (const auto& entry : bands) {
        const QString& name = entry.first;
        const TFasciaOraria band = entry.second;
        const auto field = [band](QString TaxForm::Band::*member) {
            return [band, member](TaxForm& f, const QString& v) {
                // The band enum, cast to an index, selects the form's slot for that band.
                f.bands[std::size_t(band)].*member = v;
                return true;
            };
        };
        map[(u"scatti"_s + name).toLower()] = {u"Scatti"_s + name, u"Uno scatto ogni"_s, field(&TaxForm::Band::seconds), ttScatti, band};
        map[(u"tat"_s + name + u'1').toLower()] = {u"Tat"_s + name + u'1', {}, field(&TaxForm::Band::rate1), ttTat, band};
        map[(u"tat"_s + name + u'2').toLower()] = {u"Tat"_s + name + u'2', {}, field(&TaxForm::Band::rate2), ttTat, band};
        // The same property is the pulse price of one page and the answer charge of the other.
        map[(u"costofisso"_s + name).toLower()] = {u"CostoFisso"_s + name, {}, [band](TaxForm& f, const QString& v) {
                                                        // Written to both fields. The entry has no page, so
                                                        // it passes the kind check for either kind of
                                                        // tariff.
                                                        f.bands[std::size_t(band)].pulseCost = v;
                                                        f.bands[std::size_t(band)].fixed = v;
                                                        return true;
                                                    }, {}, band};
    }
    return map;
}

// The form starts from the tariff's current values and shown bands, so any property not named
// keeps its value.
int set(CommandContext& ctx)
{
    TTaxations& taxations = ctx.Stores().Bound<TTaxations>();
    TTaxItem& tax = findTax(taxations, ctx.Argument(0));
    TaxForm form = TaxForm::Of(tax);
    form.ShowBandsOf(tax);
    const std::map<QString, Assignment> known = assignments();
    std::vector<const Assignment*> given;
    for (const QString& arg : ctx.Arguments().mid(1)) {
        // eq <= 0 rejects both an argument without '=' and one with an empty name such as "=5".
        // The value is everything after the first '='.
        const qsizetype eq = arg.indexOf(u'=');
        if (eq <= 0)
            throw UsageError{u"Atteso PROPRIETÀ=VALORE: "_s + arg};
        const QString name = arg.left(eq).trimmed();
        // An unknown name fails before any later argument is read. The tariff is untouched, since
        // only the form has changed so far.
        const auto it = known.find(name.toLower());
        if (it == known.end())
            throw VestrelError(u"Proprietà sconosciuta o non modificabile: "_s + name);
        if (!it->second.apply(form, arg.mid(eq + 1)))
            throw VestrelError(TaxFormProblemsText({invalidText(it->second.label)}));
        // Entries are kept so the page check can run after every argument has been applied.
        given.push_back(&it->second);
        // A price the user names is read and stored even when no slot uses its band yet.
        if (it->second.band)
            form.bandShown[std::size_t(*it->second.band)] = true;
    }
    // The check uses the final form.tipo. So "Tipo=scatti ScattiIntera=60" on a time-based tariff
    // passes, because the kind has already changed; on its own, ScattiIntera=60 is refused.
    for (const Assignment* a : given)
        if (a->page && *a->page != form.tipo)
            throw VestrelError(u"La proprietà "_s + a->property + u" è delle tariffe "_s
                               + (*a->page == ttTat ? u"a tempo"_s : u"a scatti"_s)
                               + u", la tariffa "_s + tax.DisplayName() + u" non lo è."_s);
    // The form's own rules run only after every assignment, so they see the complete set of new
    // values.
    const QStringList problems = form.Check();
    if (!problems.isEmpty())
        throw VestrelError(TaxFormProblemsText(problems));
    // The clash check passes this tariff, so keeping its own name is not reported as in use.
    const QString inUse = TaxNameInUseText(taxations, &tax, form.gestore, form.nome);
    if (!inUse.isEmpty())
        throw VestrelError(inUse);
    // The form is stored into a copy, and the copy is assigned back afterwards. If StoreInto
    // throws, the stored tariff is left as it was.
    TTaxItem work;
    work.Assign(tax);
    form.StoreInto(work);
    tax.Assign(work);
    save(taxations);
    return 0;
}

// Formats one property by its kind. Booleans print as true or false, the words flagNamed accepts.
// Other enumerations print their name when the ordinal is in range, and the number otherwise.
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
        // Vestrel holds a time of day, and MeseBonus a date. A MeseBonus of 0 prints as empty
        // text.
        if (p.name == "Vestrel")
            return FormatDateTime(u"hh:nn:ss"_s, v);
        if (p.name == "MeseBonus")
            return v == 0 ? QString() : FormatDateTime(u"yyyy-mm-dd"_s, v);
        // Fifteen significant digits, so stored rates print without rounding noise.
        return QString::number(v, 'g', 15);
    }
    default:
        return QString::number(p.getOrdinal(tax));
    }
}

int show(CommandContext& ctx)
{
    TTaxItem& tax = findTax(ctx.Stores().Bound<TTaxations>(), ctx.Argument(0));
    // Collection properties are skipped here. The band tables are printed below through
    // DescribeBands.
    for (const store::PropInfo& p : tax.classInfo().properties())
        if (p.kind != store::PropKind::Collection)
            ctx.out() << QString::fromLatin1(p.name) << '=' << valueText(p, tax) << '\n';
    for (const TBandItems* table : {&tax.BandsFeriali(), &tax.BandsSabato(), &tax.BandsFestivi()})
        ctx.out() << '\n' << ForTerminal(tax.DescribeBands(*table)) << '\n';
    return 0;
}

int remove(CommandContext& ctx)
{
    TTaxations& taxations = ctx.Stores().Bound<TTaxations>();
    TTaxItem& tax = findTax(taxations, ctx.Argument(0));
    // The display name is read before the deletion, since the tariff reference is not used after
    // DeleteTaxByRules.
    const QString name = tax.DisplayName();
    DeleteTaxByRules(taxations, &tax);
    save(taxations);
    ctx.out() << "Eliminata la tariffa " << name << '\n';
    return 0;
}

} // namespace

void RegisterTariffEditCommands()
{
    // A single argument description shared by every command that names an existing tariff.
    const Argument tariff{u"\"GESTORE - NOME\""_s, u"la tariffa, come il programma la mostra"_s};
    RegisterCommand(CommandSpec(u"tariff new"_s, u"crea una tariffa con i valori di una nuova"_s)
                        .Option({u"operator"_s, u"il gestore"_s, u"GESTORE"_s}, true)
                        .Option({u"name"_s, u"il nome"_s, u"NOME"_s}, true)
                        .Option({u"kind"_s, u"a tempo o a scatti"_s, u"tempo|scatti"_s})
                        .Option({u"description"_s, u"la descrizione"_s, u"TESTO"_s})
                        .Writes()
                        .Runs(newTax));
    RegisterCommand(CommandSpec(u"tariff paint"_s, u"dipinge una fascia oraria su una tabella della tariffa"_s)
                        .Arg(tariff.name, tariff.description)
                        .Option({u"table"_s, u"la tabella: feriali, sabato o festivi"_s, u"TABELLA"_s}, true)
                        .Option({u"band"_s, u"la fascia: ridotta, intera o punta"_s, u"FASCIA"_s}, true)
                        .Option({u"from"_s, u"dalle"_s, u"hh:mm[:ss]"_s}, true)
                        .Option({u"to"_s, u"alle (24:00 è la fine del giorno)"_s, u"hh:mm[:ss]"_s}, true)
                        .Writes()
                        .Runs(paint));
    RegisterCommand(CommandSpec(u"tariff set"_s, u"cambia proprietà della tariffa, controllate come nella finestra"_s)
                        .Arg(tariff.name, tariff.description)
                        .Args(u"PROPRIETÀ=VALORE"_s, u"per esempio TatIntera1=36,72 MinLimite=0 Compare=false"_s)
                        .Writes()
                        .Runs(set));
    RegisterCommand(CommandSpec(u"tariff show"_s, u"ogni proprietà della tariffa e le sue tre tabelle"_s)
                        .Arg(tariff.name, tariff.description)
                        .Reads()
                        .Runs(show));
    RegisterCommand(CommandSpec(u"tariff delete"_s, u"elimina la tariffa, con le regole della finestra"_s)
                        .Arg(tariff.name, tariff.description)
                        .Writes()
                        .Runs(remove));
}

} // namespace vestrel::cli
