/*
 * Runs a private dbus-daemon from a temporary folder and steers the simulated systemd manager on
 * it. The constructor gets the bus address from a script, starts the daemon, points
 * DBUS_SYSTEM_BUS_ADDRESS at it and opens a connection of its own; the destructor takes this down
 * again. The control methods make blocking calls over that one connection and throw
 * std::runtime_error when a call fails. Folder and address outlive a single daemon, so it can be
 * stopped and started again where clients expect it.
 */
#include "MockSystemd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/TestFolder.h"

namespace kvrtest {

namespace {

// The control calls go to the manager's own bus name and object path; only the interface differs.
constexpr const char* kName = "org.freedesktop.systemd1";
constexpr const char* kPath = "/org/freedesktop/systemd1";
constexpr const char* kMock = "org.freedesktop.DBus.Mock";

// The first line the script prints is the bus address. Its line end is cut, because the text goes
// into the environment and to sd-bus unchanged.
std::string RunConfig(const std::filesystem::path& folder) {
    const std::string command =
        (sourceDir() / "tests/services/mock-bus-config").string() + " " + folder.string();
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    // pclose stands first in the condition, so the child is reaped even when no line was read.
    if (pclose(out) != 0 || !read) {
        throw std::runtime_error(command + " failed");
    }
    std::string address(line);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) {
        address.pop_back();
    }
    return address;
}

// Starts the daemon as our child (it ends with us even if the test crashes) and returns once
// it listens: it prints its address when ready.
pid_t StartDaemon(const std::filesystem::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const std::string config = "--config-file=" + (folder / "bus.conf").string();
    // The daemon inherits the write end of the pipe across execlp and is told its descriptor
    // number here.
    const std::string print = "--print-address=" + std::to_string(fds[1]);
    const std::string log = (folder / "daemon.log").string();
    const pid_t pid = fork();
    if (pid == 0) {
        // The setting survives execlp, so it holds for the daemon itself and not just for the
        // forked copy.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // The daemon's and the mock's messages, told when a call fails.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(out);
        }
        execlp("dbus-daemon", "dbus-daemon", "--nofork", config.c_str(), print.c_str(),
               static_cast<char*>(nullptr));
        // Reached only if execlp failed. _exit skips the exit handlers and the stdio buffers
        // copied from the test process.
        _exit(127);
    }
    // As long as the parent held its own write end, a daemon that died early would never give end
    // of file, and the loop below would hang.
    close(fds[1]);
    std::string printed;
    char c = 0;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
        printed += c;
    }
    close(fds[0]);
    if (pid < 0 || printed.empty()) {
        throw std::runtime_error(
            "dbus-daemon did not start (is the package dbus-daemon installed?)");
    }
    return pid;
}

// Numbers come out whole, so 90000000 gives "90000000". Null, arrays and objects give an empty
// string.
std::string Plain(const QJsonValue& value) {
    if (value.isBool()) {
        return value.toBool() ? "true" : "false";
    }
    if (value.isDouble()) {
        return std::to_string(value.toInteger());
    }
    return value.toString().toStdString();
}

}  // namespace

MockSystemd::MockSystemd() {
    char folder[] = "/tmp/kvr-systemd.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    FFolder = folder;
    FAddress = RunConfig(FFolder);
    FDaemon = StartDaemon(FFolder);
    // A flag beside the text keeps an unset variable apart from an empty one, so the destructor
    // can restore either.
    if (const char* former = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
        FHadAddress = true;
        FFormerAddress = former;
    }
    setenv("DBUS_SYSTEM_BUS_ADDRESS", FAddress.c_str(), 1);
    Connect();
}

void MockSystemd::Connect() {
    if (sd_bus_new(&FBus) < 0 || sd_bus_set_address(FBus, FAddress.c_str()) < 0 ||
        sd_bus_set_bus_client(FBus, 1) < 0 || sd_bus_start(FBus) < 0) {
        throw std::runtime_error("cannot connect to the private bus " + FAddress);
    }
}

// The connection is closed while its daemon still runs. waitpid then makes sure the old process is
// gone before another one takes the address. The resets make a second call do nothing.
void MockSystemd::StopDaemon() {
    if (FBus != nullptr) {
        sd_bus_flush_close_unref(FBus);
        FBus = nullptr;
    }
    if (FDaemon > 0) {
        kill(FDaemon, SIGTERM);
        waitpid(FDaemon, nullptr, 0);
        FDaemon = -1;
    }
}

// StopDaemon has to come first, since Connect overwrites FBus. The same bus.conf is used again,
// and daemon.log starts empty.
void MockSystemd::RestartBus() {
    StopDaemon();
    FDaemon = StartDaemon(FFolder);
    Connect();
}

MockSystemd::~MockSystemd() {
    StopDaemon();
    if (FHadAddress) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", FFormerAddress.c_str(), 1);
    } else {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    // The overload with an error code does not throw when the removal fails, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}

// The type string decides how many of the two strings are sent: with "s", b is ignored. A reply
// without a leading string gives an empty result.
std::string MockSystemd::CallControl(const char* member, const char* types, const std::string& a,
                                     const std::string& b) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(FBus, kName, kPath, kMock, member, &error, &reply, types,
                                     a.c_str(), b.c_str());
    std::string result;
    const char* text = nullptr;
    if (r >= 0 && sd_bus_message_peek_type(reply, nullptr, nullptr) > 0 &&
        sd_bus_message_read(reply, "s", &text) > 0) {
        // The text belongs to the reply, so it is copied before the reply is released; the error
        // message below is copied for the same reason.
        result = text;
    }
    const std::string message =
        r < 0 ? std::string(member) + ": " + (error.message ? error.message : "failed") : "";
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (r < 0) {
        throw std::runtime_error(message + "\n" + Log());
    }
    return result;
}

std::string MockSystemd::Log() const {
    std::ifstream in(FFolder / "daemon.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MockSystemd::AddService(const std::string& unit, const std::string& settingsJson) {
    CallControl("AddService", "ss", unit, settingsJson);
}

void MockSystemd::SetService(const std::string& unit, const std::string& settingsJson) {
    CallControl("SetService", "ss", unit, settingsJson);
}

std::string MockSystemd::Property(const std::string& unit, const std::string& name) {
    const std::string json = CallControl("GetService", "s", unit);
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    if (!object.contains(QString::fromStdString(name))) {
        // An absent property throws, so a misspelled name cannot pass for an empty value.
        throw std::runtime_error("the simulated unit has no property " + name);
    }
    return Plain(object.value(QString::fromStdString(name)));
}

void MockSystemd::SetAccessDenied(bool denied) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // CallControl sends only strings; a D-Bus boolean is passed as an int.
    const int r = sd_bus_call_method(FBus, kName, kPath, kMock, "SetAccessDenied", &error, nullptr,
                                     "b", denied ? 1 : 0);
    sd_bus_error_free(&error);
    if (r < 0) {
        throw std::runtime_error("SetAccessDenied failed");
    }
}

void MockSystemd::Refuse(const std::string& method) {
    CallControl("Refuse", "s", method);
}

void MockSystemd::Finish(const std::string& unit) {
    CallControl("Finish", "s", unit);
}

std::vector<MockSystemd::TChange> MockSystemd::Changes() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::vector<TChange> changes;
    int r = sd_bus_call_method(FBus, kName, kPath, kMock, "GetChanges", &error, &reply, "");
    if (r >= 0) {
        r = sd_bus_message_enter_container(reply, 'a', "(dss)");
    }
    double at = 0;
    const char* method = nullptr;
    const char* unit = nullptr;
    // Reading gives 0 at the end of the array and a negative value on an error. Both leave the
    // loop, and the error is thrown only after the reply is released.
    while (r > 0 && (r = sd_bus_message_read(reply, "(dss)", &at, &method, &unit)) > 0) {
        changes.push_back({at, method, unit});
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (r < 0) {
        throw std::runtime_error("GetChanges failed\n" + Log());
    }
    return changes;
}

int MockSystemd::CallCount(const std::string& method) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int count = 0;
    int r = sd_bus_call_method(FBus, kName, kPath, kMock, "GetMethodCalls", &error, &reply, "s",
                               method.c_str());
    if (r >= 0) {
        r = sd_bus_message_enter_container(reply, 'a', "(tav)");
    }
    while (r > 0 && sd_bus_message_at_end(reply, 0) == 0) {
        // Each entry is a time and a list of arguments; for the count it is skipped unread.
        r = sd_bus_message_skip(reply, "(tav)");
        ++count;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (r < 0) {
        throw std::runtime_error("GetMethodCalls failed");
    }
    return count;
}

}  // namespace kvrtest
