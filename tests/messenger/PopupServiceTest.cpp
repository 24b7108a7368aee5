// The smbclient delivery: what its answers mean, which names it is never given, and a real run
// of the process against a recording stand-in.
#include "PopupStandIn.h"

#include "platform/PopupService.h"

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::platform;
using namespace vestrel::testing;

namespace {

// Tests smbclient popup delivery. SmbclientOutcome turns an exit code, a crash flag and the output
// text into a popup code. IsUsablePopupName screens recipient names. The service from
// CreatePopupService actually runs the recording process. The codes are 0 for delivered and 2273
// for an unknown name. 2136 covers refused, unreachable, crashed or unexplained failures. 5 means
// access denied, 50 not supported and 87 an invalid parameter.
struct OutcomeRow {
    const char* name;
    int exitCode;
    bool crashed;
    const char* output;
    qint32 code;
};

class SmbclientOutcomeTest : public ::testing::TestWithParam<OutcomeRow> {};

TEST_P(SmbclientOutcomeTest, MapsToThePopupCode)
{
    const OutcomeRow& row = GetParam();
    // An NT_STATUS text decides the code even with exit code 0. Without one, a non-zero exit or a
    // crash gives 2136.
    EXPECT_EQ(SmbclientOutcome(row.exitCode, row.crashed, row.output), row.code);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SmbclientOutcomeTest,
    ::testing::Values(
        OutcomeRow{"Delivered", 0, false, "", 0},
        OutcomeRow{"DeliveredSayingOk", 0, false, "status NT_STATUS_OK\n", 0},
        OutcomeRow{"UnknownName", 1, false, "Connection to X failed. Error NT_STATUS_NOT_FOUND\n", 2273},
        OutcomeRow{"BadNetworkName", 1, false, "tree connect failed: NT_STATUS_BAD_NETWORK_NAME\n", 2273},
        OutcomeRow{"Refused", 1, false, "Connection to X failed. Error NT_STATUS_CONNECTION_REFUSED\n", 2136},
        OutcomeRow{"Unreachable", 1, false, "Error NT_STATUS_HOST_UNREACHABLE\n", 2136},
        OutcomeRow{"RefusedMessageWithExitZero", 0, false, "cli_message returned NT_STATUS_ACCESS_DENIED\n", 5},
        OutcomeRow{"NotSupported", 0, false, "message start: NT_STATUS_NOT_SUPPORTED\n", 50},
        OutcomeRow{"InvalidParameter", 0, false, "NT_STATUS_INVALID_PARAMETER\n", 87},
        OutcomeRow{"FailureWithoutStatus", 1, false, "something went wrong\n", 2136},
        OutcomeRow{"Crash", 0, true, "", 2136}),
    [](const ::testing::TestParamInfo<OutcomeRow>& row) { return std::string(row.param.name); });

TEST(PopupNameTest, NamesThatSmbclientWouldMisreadAreRefused)
{
    // Names with inner spaces, dots and dashes are accepted.
    for (const char* good : {"mario", "PC-UFFICIO", "192.168.1.7", "Sala riunioni"})
        EXPECT_TRUE(IsUsablePopupName(QString::fromUtf8(good))) << good;
    // Refused: the empty name, names starting with a dash as these two do, path separators and
    // line breaks.
    for (const char* bad : {"", "-L", "--help", "a/b", "a\\b", "a\nb"})
        EXPECT_FALSE(IsUsablePopupName(QString::fromUtf8(bad))) << bad;
}

TEST(SmbclientDeliveryTest, RunsSmbclientWithTheTextOnItsInput)
{
    PopupStandIn standIn;
    const auto service = CreatePopupService();
    ASSERT_TRUE(service->available());
    // Left false so that no delivery is stopped.
    std::atomic_bool stop = false;

    EXPECT_EQ(service->deliver(QStringLiteral("mario"), QStringLiteral("Perché no?\r\nCiao"), stop), 0);
    EXPECT_EQ(service->deliver(QStringLiteral("ignoto"), QStringLiteral("x"), stop), 2273);
    EXPECT_EQ(service->deliver(QStringLiteral("muto"), QStringLiteral("x"), stop), 5);
    // Never handed to smbclient as an option.
    EXPECT_EQ(service->deliver(QStringLiteral("-L"), QStringLiteral("x"), stop), 87);

    // The -L delivery returned 87 without a call, so only three calls are recorded.
    EXPECT_EQ(standIn.Calls(), (QStringList{QStringLiteral("-M mario -N"), QStringLiteral("-M ignoto -N"),
                                            QStringLiteral("-M muto -N")}));
    // The text reaches the process input as UTF-8 bytes, with its CR LF kept.
    EXPECT_EQ(standIn.Text(1), QByteArray("Perch\xc3\xa9 no?\r\nCiao"));
}

TEST(SmbclientDeliveryTest, AStoppedDeliveryEndsTheProcessAsANetworkFailure)
{
    PopupStandIn standIn;
    const auto service = CreatePopupService();
    // With stop already set, the run is ended and reported as 2136.
    std::atomic_bool stop = true;
    EXPECT_EQ(service->deliver(QStringLiteral("lento"), QStringLiteral("x"), stop), 2136);
}

TEST(SmbclientDeliveryTest, WithoutSmbclientNothingIsAvailable)
{
    NoPopupClient none;
    EXPECT_FALSE(CreatePopupService()->available());
}

} // namespace
