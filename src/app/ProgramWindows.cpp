#include "ProgramWindows.h"

#include "ExceptionReport.h"
#include "Program.h"

#include "log/ui/StatisticsWindow.h"
#include "monitor/DataShare.h"
#include "monitor/Status.h"
#include "monitor/ui/DialWindows.h"
#include "services/SoundPlayer.h"
#include "services/WaveSounds.h"
#include "skins/DataSkins.h"
#include "tariff/Agenda.h"
#include "tariff/ui/TaxWindows.h"
#include "ui/AboutWindow.h"
#include "widgets/Forms.h"
#include "widgets/Help.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

ProgramWindows::ProgramWindows(Program& program)
    : m_program(program),
      m_sounds(std::make_unique<SoundPlayer>(program.Data().WaveSounds(),
                                             [&program]() -> const TProfileItem* { return program.Data().Status().Profile(); })),
      m_dialWindows(std::make_unique<DialWindows>(program.Data(), program.Settings(), [this] { openTaxChooser(); }))
{
    Sounds::setInstance(m_sounds.get());
}

ProgramWindows::~ProgramWindows()
{
    // An open statistics window remembers its state and goes before the stores it shows.
    if (m_statistics) {
        m_statistics->close();
        delete m_statistics.data();
    }
    Sounds::setInstance(nullptr);
}

void ProgramWindows::openTaxChooser()
{
    TaxChooserContext context;
    context.Taxations = &m_program.Taxations();
    context.Status = &m_program.Data().Status();
    context.Settings = &m_program.Settings();
    context.Callbacks.OpenProperties = [this](TTaxItem* tax) { OpenTaxProperties(propertiesContext(), tax); };
    context.Callbacks.CloseAllProperties = [] { CloseAllTaxProperties(); };
    context.Callbacks.OpenHolidays = [this] { OpenHolidayCalendar(m_program.Data().Agenda()); };
    OpenTaxChooser(context);
}

void ProgramWindows::openStatistics()
{
    ShowForm<TfmStatistiche>(m_statistics, true, [this] {
        StatisticsContext context{m_program.Log(), m_program.Taxations(),
                                  [this]() -> const TTaxItem* { return m_program.Data().Status().Tax(); },
                                  [this] { ShowForm<TfmAbout>(m_about, true, [] { return new TfmAbout(SupportAddress()); }); }};
        auto* window = new TfmStatistiche(context);
        // Closing releases the window, as every window opened on demand.
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

TaxPropertiesContext ProgramWindows::propertiesContext()
{
    TaxPropertiesContext context;
    context.Taxations = &m_program.Taxations();
    context.Status = &m_program.Data().Status();
    context.SkinNames = [this] {
        QStringList names;
        const TSkinItemsEx& skins = m_program.Skins().SkinsEx();
        for (int i = 0; i < skins.Count(); ++i)
            names << skins[i]->Nome();
        return names;
    };
    context.ChangeSkin = [this](const QString& name) { m_program.MainWindow().ChangeSkin(name); };
    context.ListChanged = [] { RebuildTaxChooserTree(); };
    return context;
}

MainWindowCommands ProgramWindows::Commands()
{
    MainWindowCommands c;
    c.about = [this] { ShowForm<TfmAbout>(m_about, true, [] { return new TfmAbout(SupportAddress()); }); };
    c.taxChooser = [this] { openTaxChooser(); };
    c.statistics = [this] { openStatistics(); };
    c.help = [] { OpenHelp(u"index"_s); };
    c.refreshTaxWindows = [this] {
        RefreshTaxChooser();
        m_dialWindows->RefreshDialWindow();
    };
    c.scheduleDisconnection = [this] { m_dialWindows->OpenScheduleDialog(); };
    c.internationalFound = m_dialWindows->FoundHandler();
    return c;
}

void ProgramWindows::BindStores(const QString& directory)
{
    m_program.Data().WaveSounds().SetFileName(directory + u"Waves.dat"_s);
}

bool ProgramWindows::BringDialWindowToFront()
{
    if (!m_dialWindows->IsDialWindowVisible())
        return false;
    m_dialWindows->BringDialWindowToFront();
    return true;
}

} // namespace vestrel
