#pragma once

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel::testing {

// A recording smbclient on PATH while it lives. Each call appends "ARGS…" to calls.txt and
// keeps its standard input as text-N; its answer depends on the recipient:
//   ignoto   the name query fails (NT_STATUS_NOT_FOUND, exit 1)
//   spento   the connection is refused (NT_STATUS_CONNECTION_REFUSED, exit 1)
//   muto     the message is refused, yet the exit is 0 (NT_STATUS_ACCESS_DENIED)
//   lento    waits until killed
//   others   delivered
class PopupStandIn {
public:
    PopupStandIn()
    {
        m_savedPath = qgetenv("PATH");
        const QString script = m_dir.filePath(QStringLiteral("smbclient"));
        WriteFile(script, R"(#!/bin/sh
dir=$(dirname "$0")
echo "$*" >> "$dir/calls.txt"
n=$(wc -l < "$dir/calls.txt")
cat > "$dir/text-$n"
case "$2" in
  ignoto) echo "Connection to ignoto failed. Error NT_STATUS_NOT_FOUND"; exit 1 ;;
  spento) echo "Connection to spento failed. Error NT_STATUS_CONNECTION_REFUSED"; exit 1 ;;
  muto) echo "cli_message returned NT_STATUS_ACCESS_DENIED"; exit 0 ;;
  lento) exec sleep 600 ;;
esac
exit 0
)");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_dir.path().toLocal8Bit() + ':' + m_savedPath);
    }
    ~PopupStandIn() { qputenv("PATH", m_savedPath); }

    QStringList Calls() const
    {
        return QString::fromUtf8(ReadFile(m_dir.filePath(QStringLiteral("calls.txt")))).split(u'\n', Qt::SkipEmptyParts);
    }
    // The standard input of the n-th call (from 1).
    QByteArray Text(int n) const { return ReadFile(m_dir.filePath(QStringLiteral("text-%1").arg(n))); }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

// PATH without any smbclient while it lives.
class NoPopupClient {
public:
    NoPopupClient() : m_savedPath(qgetenv("PATH")) { qputenv("PATH", m_empty.path().toLocal8Bit()); }
    ~NoPopupClient() { qputenv("PATH", m_savedPath); }

private:
    QTemporaryDir m_empty;
    QByteArray m_savedPath;
};

} // namespace vestrel::testing
