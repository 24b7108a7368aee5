/*
 * Tests TrafficSysfs against a fake /sys/class/net tree in a temporary folder, and once against
 * the machine's own. SysfsTree writes, per interface, a type, an ifindex, a uevent and the two
 * statistics counters, so a test decides which interfaces exist and what they report. TrafficSysfs
 * is then pointed at the folder's root. The last test checks that ResourcesService reports no
 * measure on Linux.
 */
#include "platform/ResourcesService.h"
#include "platform/TrafficSysfs.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vestrel::platform;
using namespace Qt::Literals::StringLiterals;

namespace {

// A folder laid out like /sys/class/net.
class SysfsTree {
public:
    // Each value ends in a newline as in sysfs; uevent always starts with the INTERFACE= line and
    // the extra lines follow it.
    void add(const QString& name, int type, int ifIndex, quint64 tx, quint64 rx,
             const QByteArray& uevent = {})
    {
        const QString d = dir.filePath(name);
        QDir().mkpath(d + u"/statistics"_s);
        write(d + u"/type"_s, QByteArray::number(type) + '\n');
        write(d + u"/ifindex"_s, QByteArray::number(ifIndex) + '\n');
        write(d + u"/uevent"_s, u"INTERFACE="_s.toUtf8() + name.toUtf8() + '\n' + uevent);
        write(d + u"/statistics/tx_bytes"_s, QByteArray::number(tx) + '\n');
        write(d + u"/statistics/rx_bytes"_s, QByteArray::number(rx) + '\n');
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // Inside a void helper the assertion only returns from write; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QString root() const { return dir.path(); }

    QTemporaryDir dir;
};

} // namespace

TEST(TrafficSysfs, ListsOnlyPointToPointInterfacesOldestFirst)
{
    SysfsTree tree;
    tree.add(u"lo"_s, 772, 1, 0, 0);
    tree.add(u"eth0"_s, 1, 2, 10, 20);
    tree.add(u"ppp0"_s, 512, 9, 30, 40);
    tree.add(u"wwan0"_s, 1, 4, 50, 60, "DEVTYPE=wwan\n");
    TrafficSysfs traffic(tree.root());
    // eth0 and wwan0 share a type, so the DEVTYPE=wwan line is what admits wwan0. wwan0 (ifindex
    // 4) is listed before ppp0 (9), an order by ifindex rather than by name or by when they were
    // added.
    EXPECT_EQ(traffic.dialUpInterfaces(), (QStringList{u"wwan0"_s, u"ppp0"_s}));
}

TEST(TrafficSysfs, ReadsCountersAndTellsAMissingInterfaceFromAFailure)
{
    SysfsTree tree;
    tree.add(u"ppp0"_s, 512, 9, 1234567890123ULL, 987);
    TrafficSysfs traffic(tree.root());

    const TrafficReading ok = traffic.read(u"ppp0"_s);
    EXPECT_EQ(ok.status, TrafficReading::Status::Ok);
    EXPECT_EQ(ok.ifIndex, 9);
    // The value is above 2^32, so a 32-bit counter would lose it.
    EXPECT_EQ(ok.bytesSent, 1234567890123ULL) << "counters are 64-bit";
    EXPECT_EQ(ok.bytesReceived, 987u);

    EXPECT_EQ(traffic.read(u"ppp1"_s).status, TrafficReading::Status::Missing);
    // A name that climbs out of the root is reported as missing rather than read through the path.
    EXPECT_EQ(traffic.read(u"../ppp0"_s).status, TrafficReading::Status::Missing);

    SysfsTree::write(tree.dir.filePath(u"ppp0/statistics/rx_bytes"_s), "garbage\n");
    const TrafficReading bad = traffic.read(u"ppp0"_s);
    EXPECT_EQ(bad.status, TrafficReading::Status::Failed);
    // A counter that does not parse makes the reading Failed, not Missing, and the error ends with
    // the file that failed.
    EXPECT_TRUE(bad.error.endsWith(u"ppp0/statistics/rx_bytes"_s)) << bad.error.toStdString();
}

TEST(TrafficSysfs, ReadsTheMachinesOwnInterfaces)
{
    if (!QFileInfo::exists(u"/sys/class/net/lo"_s))
        GTEST_SKIP() << "no /sys/class/net here";
    TrafficSysfs traffic;
    // In the real tree the entries are links, and reading through them must still succeed.
    EXPECT_EQ(traffic.read(u"lo"_s).status, TrafficReading::Status::Ok) << "entries are links";
    EXPECT_FALSE(traffic.dialUpInterfaces().contains(u"lo"_s));
}

TEST(Resources, LinuxHasNoMeasureByDefault)
{
    EXPECT_EQ(ResourcesService::instance().availablePercent(), std::nullopt);
}
