/*
 * Reads the command line into a ServerOptions and holds the usage text. parse takes the arguments
 * as pairs of option and value, with help the one option standing alone, and checks values as they
 * come. Rules between options wait until the loop is done, so the order of the options does not
 * matter to them. The first error stops parsing with a message in error, and fields set before it
 * keep their new values.
 */
#include "server/ServerOptions.h"

#include <cstdlib>

namespace server {

namespace {

// Accepts text that strtod reads to its end and whose value lies from low to high, both included.
// Empty text needs its own test, because strtod then stops at the terminating null just as after a
// full number. NaN fails the comparisons. Forms such as "1e3" count as numbers, here 1000.
bool toNumber(const std::string& text, double low, double high, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && !*end && out >= low && out <= high;
}

}  // namespace

bool ServerOptions::parse(int argc, const char* const* argv, ServerOptions& out, std::string& error) {
    bool worldGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        // Every option from here on takes a value, so one standing last has none. The comma
        // expression stores the message and returns false.
        if (i + 1 >= argc)
            return error = (arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown option " + arg),
                   false;
        std::string value = argv[++i];
        double number = 0;
        if (arg == "--bind") {
            out.bind = value;
        } else if (arg == "--world") {
            out.world = value;
            worldGiven = true;
        } else if (arg == "--database") {
            // An empty database stands for an option not given, and location() would fall back to
            // world.
            if (value.empty()) return error = "--database takes sqlite:PATH or postgresql://…", false;
            out.database = value;
        } else if (arg == "--export-world") {
            out.exportWorld = value;
        } else if (arg == "--import-world") {
            out.importWorld = value;
        } else if (arg == "--assets") {
            out.assets = value;
        } else if (arg == "--tls-cert") {
            out.tlsCert = value;
        } else if (arg == "--tls-key") {
            out.tlsKey = value;
        } else if (arg == "--port") {
            // The range test comes first so that the cast stays within int; the comparison then
            // turns away fractions, as 80.5 differs from 80.
            if (!toNumber(value, 0, 65535, number) || number != static_cast<int>(number))
                return error = "--port takes a number from 0 to 65535", false;
            out.port = static_cast<int>(number);
        } else if (arg == "--speed") {
            if (!toNumber(value, 0.001, 1e6, number)) return error = "--speed takes a number above 0", false;
            out.speed = number;
        } else if (arg == "--seed-villages") {
            if (!toNumber(value, 0, 1e6, number) || number != static_cast<int>(number))
                return error = "--seed-villages takes a whole number", false;
            out.seedVillages = static_cast<int>(number);
        } else if (arg == "--threads") {
            if (!toNumber(value, 1, 256, number) || number != static_cast<size_t>(number))
                return error = "--threads takes a whole number from 1 to 256", false;
            out.threads = static_cast<size_t>(number);
        } else if (arg == "--max-connections" || arg == "--max-connections-per-address") {
            if (!toNumber(value, 1, 1e6, number) || number != static_cast<size_t>(number))
                return error = arg + " takes a whole number from 1 to 1000000", false;
            size_t& limit = arg == "--max-connections" ? out.maxConnections : out.maxConnectionsPerAddress;
            limit = static_cast<size_t>(number);
        } else {
            return error = "unknown option " + arg, false;
        }
    }
    // world has a default, so its text cannot show whether the option was used; worldGiven can.
    if (worldGiven && !out.database.empty())
        return error = "--world and --database name the same thing", false;
    if (!out.exportWorld.empty() && !out.importWorld.empty())
        return error = "--export-world and --import-world go one at a time", false;
    // The two sides differ when exactly one file is named; both empty or both set pass.
    if (out.tlsCert.empty() != out.tlsKey.empty())
        return error = "--tls-cert and --tls-key go together", false;
    return true;
}

std::string ServerOptions::usage() {
    return "usage: ardenmark-server [--bind ADDR] [--port N] [--world FILE | --database URL]\n"
           "                        [--assets DIR] [--tls-cert PEM --tls-key PEM] [--speed X]\n"
           "                        [--seed-villages N] [--max-connections N]\n"
           "                        [--max-connections-per-address N] [--threads N]\n"
           "       ardenmark-server [--world FILE | --database URL] --export-world NEW-FILE\n"
           "       ardenmark-server [--world FILE | --database URL] --import-world FILE\n"
           "URL: sqlite:PATH or postgresql://[USER@]HOST[:PORT]/DATABASE; a password comes\n"
           "from the URL or from PGPASSWORD or ~/.pgpass, as for psql.\n";
}

}  // namespace server
