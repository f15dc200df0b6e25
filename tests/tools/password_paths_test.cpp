// A password reaches the device as the same Windows-1252 bytes whichever way it is given: to the
// client in the directory file, to qv7300ctl in a password file, on the command line or in the
// environment, and to the simulator on its command line, in its password file or its fleet file.
// The simulator given the bytes themselves is the reference: it compares the 20 login bytes
// exactly, so a login it grants carried exactly those bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

#include "fleet/directory_loader.h"
#include "link/conn_tcp.h"
#include "link/dev.h"
#include "link/login_sequence.h"
#include "link/pa_qv7300.h"
#include "tests/support/ctl_run.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// "€" is 0x80 in Windows-1252 and three bytes in UTF-8, "ö" is 0xF6 and two bytes in UTF-8.
const QString kPassword = QStringLiteral("x\u20AC\u00F61");
const QByteArray kDeviceBytes(
    "x\x80\xF6"
    "1");

enum class SimWay { Bytes, Argument, Utf8File, FleetFile };
enum class ClientWay {
  DirectoryFile,     // the client, from a directory file written by hand
  SimDirectoryFile,  // the client, from the directory file the simulator writes
  CtlFile,           // qv7300ctl --password-file, UTF-8
  CtlFileBytes,      // qv7300ctl --password-file holding the Windows-1252 bytes
  CtlArgument,       // qv7300ctl --password
  CtlEnvironment,    // qv7300ctl with QV7300_PASSWORD
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The client's login over a real connection, as a device window runs it.
bool ClientLogsIn(quint16 port, const QString& password) {
  auto conn = std::make_unique<TConnTCPfun>(true);
  TDev dev;
  TLoginSequence login(&dev);
  struct Listener {
    TLoginSequence* Login;
    void OnStatus(TDev*, TConnStatus s) { Login->OnStatus(s); }
    void OnPacket(TDev*, const TChangeArray& packet, int length) {
      for (int i = 0; i < length; ++i) Login->OnMessage(packet[size_t(i)].Data);
    }
  } listener{&login};
  dev.SetProtocol(std::make_unique<TPAQV7300>());
  dev.SetConnection(conn.get());
  dev.ToggleStatusHandler(&listener, &Listener::OnStatus);
  dev.TogglePacketHandler(&listener, &Listener::OnPacket);
  login.SetPassword(password);
  conn->SetRetryInterval(0);
  conn->SetParams({QStringLiteral("127.0.0.1"), QString::number(port)});
  dev.SetSilent(false);
  conn->SetSilent(false);
  dev.Connect();
  qvtest::WaitUntil([&] { return login.Reason() != kNotLoggedIn; }, 20000);
  dev.ToggleStatusHandler(&listener, &Listener::OnStatus);
  dev.TogglePacketHandler(&listener, &Listener::OnPacket);
  return login.LoggedIn();
}

class PasswordPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  QStringList SimArgs(SimWay way) const {
    QStringList args{QStringLiteral("--write-directory"), Path("sim-directory.json")};
    switch (way) {
      case SimWay::Bytes:
        EXPECT_TRUE(WriteFile(Path("sim-pw"), kDeviceBytes + "\n"));
        return args << QStringLiteral("--password-file") << Path("sim-pw");
      case SimWay::Argument:
        return args << QStringLiteral("--password") << kPassword;
      case SimWay::Utf8File:
        EXPECT_TRUE(WriteFile(Path("sim-pw"), kPassword.toUtf8() + "\r\n"));
        return args << QStringLiteral("--password-file") << Path("sim-pw");
      case SimWay::FleetFile:
        EXPECT_TRUE(WriteFile(Path("fleet.json"), "{\"basePort\":0,\"devices\":[{\"password\":\"" +
                                                      kPassword.toUtf8() + "\"}]}"));
        return args << QStringLiteral("--fleet") << Path("fleet.json");
    }
    return args;
  }

  // The password of the first device of the directory file at `path`.
  static QString DirectoryPassword(const QString& path) {
    const TDirectoryLoadResult loaded = LoadDirectoryFile(path);
    EXPECT_TRUE(loaded.Ok()) << loaded.Error().Reason.Text().toStdString();
    if (!loaded.Ok() || loaded.Directory()->Devices.Count() == 0) return {};
    return loaded.Directory()->Devices.GetItem(0)->Password;
  }

  bool CtlLogsIn(ClientWay way, quint16 port, const QString& password) {
    QStringList args{QStringLiteral("probe"), QStringLiteral("127.0.0.1:%1").arg(port),
                     QStringLiteral("--seconds"), QStringLiteral("2"), QStringLiteral("--json")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QV7300_PASSWORD"));
    if (way == ClientWay::CtlFile || way == ClientWay::CtlFileBytes) {
      const QByteArray line = way == ClientWay::CtlFile ? password.toUtf8() : kDeviceBytes;
      EXPECT_TRUE(WriteFile(Path("ctl-pw"), line + "\n"));
      args << QStringLiteral("--password-file") << Path("ctl-pw");
    } else if (way == ClientWay::CtlArgument) {
      args << QStringLiteral("--password") << password;
    } else {
      env.insert(QStringLiteral("QV7300_PASSWORD"), password);
    }
    const qvtest::CtlRun run = qvtest::RunCtl(args, env, 30000);
    const auto login = run.Named(QStringLiteral("login"));
    return login.size() == 1 && login[0].value(QStringLiteral("code")).toInt() == 2;
  }

  bool LogsIn(ClientWay way, quint16 port, const QString& password) {
    switch (way) {
      case ClientWay::DirectoryFile: {
        const QByteArray json = "{\"devices\":[{\"id\":1,\"address\":\"127.0.0.1\",\"dataPort\":" +
                                QByteArray::number(port) + ",\"statusPort\":9,\"password\":\"" +
                                password.toUtf8() +
                                "\"}],\"groups\":[{\"id\":10,\"name\":\"Site\",\"x\":0,\"y\":0}],"
                                "\"memberships\":[{\"id\":100,\"group\":10,\"device\":1}]}";
        EXPECT_TRUE(WriteFile(Path("directory.json"), json));
        return ClientLogsIn(port, DirectoryPassword(Path("directory.json")));
      }
      case ClientWay::SimDirectoryFile:
        return ClientLogsIn(port, DirectoryPassword(Path("sim-directory.json")));
      default:
        return CtlLogsIn(way, port, password);
    }
  }

  QTemporaryDir dir_;
};

TEST_F(PasswordPathsTest, EveryWayReachesTheDeviceAsTheSameBytes) {
  struct Case {
    const char* Name;
    SimWay Sim;
    ClientWay Client;
    QString Password = kPassword;
    bool Granted = true;
  };
  const Case cases[] = {
      {"client directory file", SimWay::Bytes, ClientWay::DirectoryFile},
      {"directory file the simulator writes", SimWay::Bytes, ClientWay::SimDirectoryFile},
      {"qv7300ctl password file", SimWay::Bytes, ClientWay::CtlFile},
      {"qv7300ctl password file in Windows-1252", SimWay::Bytes, ClientWay::CtlFileBytes},
      {"qv7300ctl command line", SimWay::Bytes, ClientWay::CtlArgument},
      {"qv7300ctl environment", SimWay::Bytes, ClientWay::CtlEnvironment},
      {"simulator command line", SimWay::Argument, ClientWay::CtlArgument},
      {"simulator password file", SimWay::Utf8File, ClientWay::CtlEnvironment},
      {"simulator fleet file", SimWay::FleetFile, ClientWay::DirectoryFile},
      {"another password is refused", SimWay::Bytes, ClientWay::CtlArgument,
       QStringLiteral("x\u20ACo1"), false},
  };
  for (const Case& c : cases) {
    qvtest::SimProcess sim;
    ASSERT_TRUE(sim.Start(SimArgs(c.Sim))) << c.Name << ": " << sim.error().toStdString();
    EXPECT_EQ(LogsIn(c.Client, sim.device().DataPort, c.Password), c.Granted) << c.Name;
  }
}

}  // namespace
}  // namespace qv
