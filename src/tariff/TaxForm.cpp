/*
 * Reads, checks and stores the text fields of the tariff form. Of turns a tariff's numbers into
 * field text, and ShowBandsOf marks which band panels apply. Check parses each field that
 * StoreInto will read, using the same ReadAmount and ReadWhole rules, and returns the first
 * problem. StoreInto then writes the parsed values and falls back to 0 for anything unreadable, so
 * it relies on Check having passed. The remaining helpers build the messages and labels the form
 * shows.
 */
#include "TaxForm.h"

#include "Taxations.h"

#include "common/StringHelpers.h"

#include <limits>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The order matches the TFasciaOraria values 0, 1 and 2, so a band indexes bands, bandShown and
// the setter rows directly.
constexpr TFasciaOraria PageOrder[] = {foPunta, foIntera, foRidotta};

QString wholeText(qint64 value)
{
    return QString::number(value);
}

// The suffix goes inside the quotes, for example «Uno scatto ogni - fascia intera».
QString invalid(const QString& label, const QString& suffix = {})
{
    return u"Il valore specificato per il campo «"_s + label + suffix + u"» non è valido!"_s;
}

} // namespace

std::optional<double> ReadAmount(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int separators = 0;
    for (QChar& c : t) {
        if (c == u',' || c == u'.') {
            ++separators;
            c = u'.';
        } else if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    // Two separators, as in "1,2,3", or a lone separator are refused.
    if (separators > 1 || t == u"."_s)
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<qint64> ReadWhole(const QString& text, qint64 max)
{
    const QString t = text.trimmed();
    // Capping at 18 digits keeps toLongLong from overflowing, since 999,999,999,999,999,999 is
    // below the qint64 maximum.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 value = t.toLongLong();
    // With the qint32 maximum as max, "2147483648" is refused.
    return value <= max ? std::optional<qint64>(value) : std::nullopt;
}

QString AmountText(double value)
{
    // The 'g' format with 15 significant digits shows 120 as "120" and 36.72 as "36,72". A very
    // large value comes out in exponent form, such as "1e+16".
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

QString FirstRateLabel(qint64 minLimite)
{
    // A MinLimite of 0 or less means a single rate.
    return minLimite > 0 ? u"Fino a "_s + QString::number(minLimite) + u" min £"_s
                         : u"1 minuto costa £"_s;
}

QString SecondRateLabel(qint64 minLimite)
{
    return u"oltre "_s + QString::number(minLimite) + u" min £"_s;
}

QString BandSuffix(TFasciaOraria band)
{
    switch (band) {
    case foPunta:
        return u" - fascia di punta"_s;
    case foIntera:
        return u" - fascia intera"_s;
    // foRidotta and any other value share this suffix.
    default:
        return u" - fascia ridotta"_s;
    }
}

TaxForm TaxForm::Of(const TTaxItem& tax)
{
    TaxForm f;
    f.gestore = tax.Gestore();
    f.nome = tax.Nome();
    f.descrizione = tax.Descrizione();
    f.tipo = tax.Tipo();
    // These arrays follow PageOrder, so index b matches bands[b].
    const double seconds[] = {tax.ScattiPunta(), tax.ScattiIntera(), tax.ScattiRidotta()};
    const double fixed[] = {tax.CostoFissoPunta(), tax.CostoFissoIntera(), tax.CostoFissoRidotta()};
    const double rate1[] = {tax.TatPunta1(), tax.TatIntera1(), tax.TatRidotta1()};
    const double rate2[] = {tax.TatPunta2(), tax.TatIntera2(), tax.TatRidotta2()};
    for (int b = 0; b < 3; ++b) {
        Band& band = f.bands[std::size_t(b)];
        band.seconds = AmountText(seconds[b]);
        // The pulse page's pulse cost and the time page's answer cost both show the same
        // CostoFisso field.
        band.pulseCost = AmountText(fixed[b]);
        band.rate1 = AmountText(rate1[b]);
        band.rate2 = AmountText(rate2[b]);
        band.fixed = AmountText(fixed[b]);
    }
    f.scattiAllaRisposta = wholeText(tax.ScattiAllaRisposta());
    f.minLimite = wholeText(tax.MinLimite());
    f.bonusMese = wholeText(tax.BonusMese());
    f.bonusDisponibile = wholeText(tax.BonusDisponibile());
    f.vestrel = tax.Vestrel();
    f.compare = tax.Compare();
    f.skinName = tax.SkinName();
    return f;
}

void TaxForm::ShowBandsOf(const TTaxItem& tax)
{
    for (TFasciaOraria band : PageOrder) {
        bool present = false;
        // A band counts as shown if any slot of any of the three tables has it.
        for (const TBandItems* table : {&tax.BandsFeriali(), &tax.BandsSabato(), &tax.BandsFestivi()})
            for (int i = 0; i < table->Count() && !present; ++i)
                present = (*table)[i]->Tipo() == band;
        bandShown[std::size_t(band)] = present;
    }
}

QStringList TaxForm::Check() const
{
    const auto amountFails = [](const QString& text) { return !ReadAmount(text); };
    const auto wholeFails = [](const QString& text, qint64 max) { return !ReadWhole(text, max); };
    constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
    // Only the fields of the tariff's own kind are checked, and hidden panels are skipped, which
    // is exactly what StoreInto reads.
    if (tipo == ttScatti) {
        for (TFasciaOraria b : PageOrder) {
            if (!bandShown[std::size_t(b)])
                continue;
            const Band& band = bands[std::size_t(b)];
            if (amountFails(band.seconds))
                return {invalid(u"Uno scatto ogni"_s, BandSuffix(b))};
            if (amountFails(band.pulseCost))
                return {invalid(u"Costo scatto (con IVA) £."_s, BandSuffix(b))};
        }
        // The answer-pulse count is limited to qint32, matching the narrowing in StoreInto.
        if (wholeFails(scattiAllaRisposta, int32Max))
            return {invalid(u"Numero di scatti alla risposta"_s)};
    } else {
        // The bound is MaxMinLimite: 35,791,394 minutes times 60 is 2,147,483,640 seconds, which
        // still fits 32 bits, so SetMinLimite will not throw.
        const std::optional<qint64> limit = ReadWhole(minLimite, MaxMinLimite);
        if (!limit)
            return {invalid(u"Impostazione tempo limite"_s)};
        for (TFasciaOraria b : PageOrder) {
            if (!bandShown[std::size_t(b)])
                continue;
            const Band& band = bands[std::size_t(b)];
            if (amountFails(band.rate1))
                return {invalid(FirstRateLabel(*limit), BandSuffix(b))};
            // The second rate is read only when there is a limit. With limit 0 the first rate is
            // labelled "1 minuto costa £".
            if (*limit > 0 && amountFails(band.rate2))
                return {invalid(SecondRateLabel(*limit), BandSuffix(b))};
            if (amountFails(band.fixed))
                return {invalid(u"Costo fisso alla risposta (con IVA) £."_s, BandSuffix(b))};
        }
    }
    if (wholeFails(bonusMese, int32Max))
        return {invalid(u"Secondi gratis al mese"_s)};
    // BonusDisponibile may use the full unsigned 32-bit range, matching its quint32 cast in
    // StoreInto, while bonusMese stops at the qint32 maximum.
    if (wholeFails(bonusDisponibile, std::numeric_limits<quint32>::max()))
        return {invalid(u"Secondi gratis disponibili"_s)};
    // This point is reached only when every number reads. All blank required fields are listed
    // together under one header line.
    QStringList missing;
    if (TrimBlanks(gestore).isEmpty())
        missing << u"- Gestore"_s;
    if (TrimBlanks(nome).isEmpty())
        missing << u"- Nome"_s;
    if (!missing.isEmpty())
        missing.prepend(u"I seguenti campi sono obbligatori: "_s);
    return missing;
}

void TaxForm::StoreInto(TTaxItem& tax) const
{
    tax.SetNome(TrimBlanks(nome));
    tax.SetDescrizione(descrizione);
    tax.SetTipo(tipo);
    tax.SetGestore(TrimBlanks(gestore));
    // Unreadable text becomes 0, so the values are meaningful only after Check passes.
    const auto amount = [](const QString& text) { return ReadAmount(text).value_or(0); };
    // The value is read with no upper bound and narrowed by the casts below, so it stays in range
    // only if Check passed.
    const auto whole = [](const QString& text) { return ReadWhole(text, std::numeric_limits<qint64>::max()).value_or(0); };
    using Setter = void (TTaxItem::*)(double);
    struct BandSetters {
        Setter seconds, fixed, rate1, rate2;
    };
    // The rows are indexed by band value, in PageOrder order.
    const BandSetters setters[] = {
        {&TTaxItem::SetScattiPunta, &TTaxItem::SetCostoFissoPunta, &TTaxItem::SetTatPunta1, &TTaxItem::SetTatPunta2},
        {&TTaxItem::SetScattiIntera, &TTaxItem::SetCostoFissoIntera, &TTaxItem::SetTatIntera1, &TTaxItem::SetTatIntera2},
        {&TTaxItem::SetScattiRidotta, &TTaxItem::SetCostoFissoRidotta, &TTaxItem::SetTatRidotta1, &TTaxItem::SetTatRidotta2},
    };
    if (tipo == ttScatti) {
        for (TFasciaOraria b : PageOrder) {
            if (!bandShown[std::size_t(b)])
                continue;
            const Band& band = bands[std::size_t(b)];
            (tax.*setters[b].seconds)(amount(band.seconds));
            (tax.*setters[b].fixed)(amount(band.pulseCost));
        }
        tax.SetScattiAllaRisposta(qint32(whole(scattiAllaRisposta)));
    } else {
        // The limit is stored before the rates. If SetMinLimite throws, the name, description,
        // kind and operator are already written but no price is.
        const qint64 limit = whole(minLimite);
        tax.SetMinLimite(qint32(limit));
        for (TFasciaOraria b : PageOrder) {
            if (!bandShown[std::size_t(b)])
                continue;
            const Band& band = bands[std::size_t(b)];
            (tax.*setters[b].rate1)(amount(band.rate1));
            // With no limit, the stored second rate is left as it was.
            if (limit > 0)
                (tax.*setters[b].rate2)(amount(band.rate2));
            (tax.*setters[b].fixed)(amount(band.fixed));
        }
    }
    tax.SetBonusMese(qint32(whole(bonusMese)));
    tax.SetBonusDisponibile(quint32(whole(bonusDisponibile)));
    tax.SetCompare(compare);
    tax.SetVestrel(vestrel);
    tax.SetSkinName(skinName);
}

QString TaxFormProblemsText(const QStringList& problems)
{
    // The problems are joined with CR.
    return u"I dati non sono corretti!\r\r"_s + problems.join(u'\r');
}

QString TaxNameInUseText(const TTaxations& taxations, const TTaxItem* item, const QString& gestore,
                         const QString& nome)
{
    // gestore and nome are passed untrimmed to TaxNameInUse; only the message trims them.
    if (!taxations.TaxNameInUse(item, gestore, nome))
        return {};
    return u"Impossibile salvare i dati della tariffa!\r\rE' già presente una tariffa con il nome "_s
           + TrimBlanks(gestore) + u" - "_s + TrimBlanks(nome);
}

} // namespace vestrel
