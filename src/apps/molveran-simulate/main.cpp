// molveran-simulate: one simulation of one netlist, in a process of its own. DesignCheck starts
// it, hands it the netlist on standard input and reads its reply (WorkerReply) from standard
// output; nothing else runs it. ngspice's library is not re-entrant and may end its process, so
// each simulation gets a process that ends with it.
//
//   molveran-simulate --period S --supply V --end S --points N --processor-milliseconds T
//                     --milliseconds T --memory BYTES
//
// Before ngspice is loaded the process cuts itself off from everything that could change what
// ngspice does: it starts in share/molveran/ngspice, whose .spiceinit (which does nothing) ngspice
// then reads instead of one in the starting directory or the home directory; SPICE_SCRIPTS
// points there too, so the system's spinit is not read either; every SPICE_* and NGSPICE_*
// variable goes. Then its data and processor time are limited and it dies with its parent.

#include "platform/DataDirectory.h"
#include "platform/FileDescriptor.h"
#include "simulate/SpiceSimulator.h"
#include "simulate/WorkerReply.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using namespace molveran;

// A netlist of ours is a few kilobytes, a model card at most 64 KiB.
constexpr std::size_t largestNetlist = std::size_t{1} << 20;
// ngspice's output of one run is a few kilobytes; more is cut, with a line that says so.
constexpr std::size_t largestLog = std::size_t{1} << 20;

struct Arguments {
    RunLimits limits;
    std::size_t memory = 0;
};

bool parse(int argc, char** argv, Arguments& a) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        if (end == value || *end != '\0') {
            return false;
        }
        if (name == "--period") {
            a.limits.period = number;
        } else if (name == "--supply") {
            a.limits.supply = number;
        } else if (name == "--end") {
            a.limits.end = number;
        } else if (name == "--points") {
            a.limits.points = static_cast<std::size_t>(number);
        } else if (name == "--processor-milliseconds") {
            a.limits.processorTime = std::chrono::milliseconds(static_cast<long long>(number));
        } else if (name == "--milliseconds") {
            a.limits.time = std::chrono::milliseconds(static_cast<long long>(number));
        } else if (name == "--memory") {
            a.memory = static_cast<std::size_t>(number);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && a.limits.period > 0;
}

[[noreturn]] void reply(const WorkerReply& r) {
    const bool written = writeAll(STDOUT_FILENO, encodeReply(r));
    // Nothing of ngspice's to tear down: the process ends with the simulation.
    std::_Exit(written ? 0 : 1);
}

[[noreturn]] void refuse(std::string why) {
    WorkerReply r;
    r.error = std::move(why);
    reply(r);
}

// Every SPICE_* and NGSPICE_* variable removed, and the two that lead ngspice to our init files
// set; HOME too, for versions of ngspice that look for .spiceinit there.
void isolate(const std::string& settings) {
    std::vector<std::string> names;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        if (entry.starts_with("SPICE_") || entry.starts_with("NGSPICE_")) {
            names.emplace_back(entry.substr(0, entry.find('=')));
        }
    }
    for (const std::string& name : names) {
        ::unsetenv(name.c_str());
    }
    ::setenv("SPICE_SCRIPTS", settings.c_str(), 1);
    ::setenv("HOME", settings.c_str(), 1);
    ::setenv("LC_ALL", "C", 1);
}

// ngspice's output, kept to the end of the run; cut where it grows beyond any real run's.
class CappedLog : public std::streambuf {
public:
    std::string text;
    std::size_t dropped = 0;

protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) {
            const char one = static_cast<char>(c);
            xsputn(&one, 1);
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::size_t room = largestLog - std::min(largestLog, text.size());
        const std::size_t kept = std::min(static_cast<std::size_t>(n), room);
        text.append(s, kept);
        dropped += static_cast<std::size_t>(n) - kept;
        return n;
    }
};

void limit(int resource, rlim_t value) {
    rlimit bound{value, value};
    ::setrlimit(resource, &bound);
}

} // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parse(argc, argv, arguments)) {
        refuse("molveran-simulate: bad arguments");
    }
    // Ends with the program that asked, whatever way that one ends.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        return 1;
    }
    limit(RLIMIT_CORE, 0);
    // The processor time: the wall-clock limit, and a second for the start and the reply. The
    // simulation stops itself at its limit; this is for when it cannot.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(arguments.limits.time).count() + 1;
    limit(RLIMIT_CPU, static_cast<rlim_t>(seconds));
#if !defined(__SANITIZE_ADDRESS__)
    if (arguments.memory > 0) {
        limit(RLIMIT_DATA, static_cast<rlim_t>(arguments.memory));
    }
#endif

    const std::filesystem::path exe = programExecutableDirectory(); // PREFIX/libexec/molveran
    const std::filesystem::path settings =
        exe.parent_path().parent_path() / "share" / "molveran" / "ngspice";
    struct stat init {};
    if (exe.empty() || ::stat((settings / ".spiceinit").c_str(), &init) != 0 ||
        ::stat((settings / "spinit").c_str(), &init) != 0) {
        refuse("ngspice's settings for the check are missing: " +
               (settings / ".spiceinit").string() + " and " + (settings / "spinit").string());
    }
    if (::chdir(settings.c_str()) != 0) {
        refuse("cannot enter " + settings.string() + ": " + std::strerror(errno));
    }
    isolate(settings.string());

    std::string netlist;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            refuse(std::string("cannot read the netlist: ") + std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        netlist.append(buffer, static_cast<std::size_t>(n));
        if (netlist.size() > largestNetlist) {
            refuse("the netlist is larger than a design's");
        }
    }

    CappedLog buffered;
    std::ostream log(&buffered);

    WorkerReply r;
    try {
        SpiceSimulator simulator(&log);
        r.run = simulator.run(netlist, arguments.limits);
    } catch (const SimulationError& e) {
        r.error = e.what();
    } catch (const std::bad_alloc&) {
        r.error = "the simulation ran out of memory (it may use " +
                  std::to_string(arguments.memory >> 20) + " MiB)";
    } catch (const std::exception& e) {
        r.error = std::string("the simulation failed: ") + e.what();
    }
    r.log = std::move(buffered.text);
    if (buffered.dropped > 0) {
        r.log +=
            "(" + std::to_string(buffered.dropped) + " more bytes of ngspice's output left out)\n";
    }
    reply(r);
}
