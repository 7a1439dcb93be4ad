// SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
// SPDX-License-Identifier: MIT

#include "sim_options.hpp"

#include "core/integer_literal.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace vostrel::sim {

namespace {

// Decimal digits only, up to what `Number` holds.
template <typename Number> [[nodiscard]] bool parseNumber(std::string_view text, Number &out) {
  static_assert(std::is_unsigned_v<Number>);
  // The largest value of Number is passed as the limit, 65535 for std::uint16_t, and the cast
  // below relies on it to lose no bits.
  const std::optional<std::uint64_t> value =
      readUnsignedLiteral(text, {}, std::numeric_limits<Number>::max());
  if (!value) {
    return false;
  }
  // Written only on success, so a failed parse leaves the caller's value as it was.
  out = static_cast<Number>(*value);
  return true;
}

// Walks the arguments once, from left to right. The caller checks atEnd(), calls next() to load a
// name, then may call takeValue(), which can use up one more argument. It holds views only, so the
// argument texts must outlive it.
class ArgumentCursor {
public:
  explicit ArgumentCursor(std::span<const std::string_view> args) : m_args(args) {}

  [[nodiscard]] bool atEnd() const { return m_index >= m_args.size(); }

  // Splits "--name=value"; the value of "--name value" is taken by takeValue().
  void next() {
    // Needs atEnd() to be false; the index is not checked here.
    const std::string_view arg = m_args[m_index++];
    const auto equals = arg.find('=');
    // The first '=' splits, so "--info=a=b" has the value "a=b", and "--info=" has an empty value,
    // which is not the same as none. Without the leading "--" the argument stays whole, so "a=b"
    // is reported as typed.
    if (arg.starts_with("--") && equals != std::string_view::npos) {
      m_name = arg.substr(0, equals);
      m_inlineValue = arg.substr(equals + 1);
    } else {
      m_name = arg;
      // Clears an inline value that nobody took, which would otherwise pass to this argument.
      m_inlineValue.reset();
    }
  }

  [[nodiscard]] std::string_view name() const { return m_name; }
  [[nodiscard]] bool hasInlineValue() const { return m_inlineValue.has_value(); }

  [[nodiscard]] std::optional<std::string_view> takeValue() {
    if (m_inlineValue) {
      // Handing the value out also empties it, so a second call would go on to the next argument
      // instead of repeating this one.
      return std::exchange(m_inlineValue, std::nullopt);
    }
    if (atEnd()) {
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like: "--info --burst" sets the info text to
    // "--burst" and does not turn burst mode on. This is what lets a value begin with a dash.
    return m_args[m_index++];
  }

private:
  std::span<const std::string_view> m_args;
  std::size_t m_index = 0;
  std::string_view m_name;
  std::optional<std::string_view> m_inlineValue;
};

[[nodiscard]] bool isValueOption(std::string_view name) {
  static constexpr std::array<std::string_view, 23> kNames = {"--port",
                                                              "--http",
                                                              "--count",
                                                              "--host-pattern",
                                                              "--mac-base",
                                                              "--info",
                                                              "--ip",
                                                              "--web-port",
                                                              "--payload-file",
                                                              "--delay-ms",
                                                              "--jitter-ms",
                                                              "--seed",
                                                              "--source",
                                                              "--request-log",
                                                              "--loss",
                                                              "--start-after-ms",
                                                              "--stop-after-ms",
                                                              "--change-after-ms",
                                                              "--stagger-ms",
                                                              "--new-host-pattern",
                                                              "--new-ip",
                                                              "--new-info"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

// Starts from a fresh result, so the options read before the error are not passed on with it.
[[nodiscard]] ParsedCommandLine failure(std::string message) {
  ParsedCommandLine result;
  result.status = ParseStatus::Error;
  result.error = std::move(message);
  return result;
}

// Options that only make sense together, checked once every option is read.
[[nodiscard]] std::optional<std::string> conflictIn(const SimOptions &options) {
  // Tests whether each option was given, not whether its text is empty: an empty --new-info counts
  // as a change.
  const bool changes = options.newHostPattern || options.newIp || options.newInfo;
  if (options.changeAfterMs && !changes) {
    return "--change-after-ms needs --new-host-pattern, --new-ip or --new-info";
  }
  if (!options.changeAfterMs && changes) {
    return "--new-host-pattern, --new-ip and --new-info need --change-after-ms";
  }
  // A payload file is sent byte for byte, so there are no generated tokens for a change to
  // replace.
  if (options.changeAfterMs && options.payloadFile) {
    return "--change-after-ms cannot change the answer of --payload-file";
  }
  // Equal times are refused as well, since a board that starts and stops at 500 would never be up.
  // Checking device 1 is enough, because --stagger-ms moves both times of a later device by the
  // same amount.
  if (options.stopAfterMs && *options.stopAfterMs <= options.startAfterMs) {
    return "--stop-after-ms must be later than --start-after-ms";
  }
  return std::nullopt;
}

} // namespace

// Applies the options from left to right and stops at the first error. A repeated option replaces
// the earlier value, so "--count 2 --count 5" gives 5, while --source collects its values. Rules
// between options wait until all are read.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine result;
  result.status = ParseStatus::Run;
  SimOptions &options = result.options;
  ArgumentCursor cursor(args);

  while (!cursor.atEnd()) {
    cursor.next();
    const std::string name(cursor.name());

    if (name == "--help" || name == "-h") {
      // Returns at once, so nothing after it is examined: "--help --bogus" shows the help, while
      // "--bogus --help" fails on the first argument.
      result.status = ParseStatus::Help;
      return result;
    }
    if (name == "--burst") {
      // Only the "--burst=1" form is caught here; in "--burst 1" the "1" becomes the next argument
      // and is refused as unexpected.
      if (cursor.hasInlineValue()) {
        return failure("--burst takes no value");
      }
      options.burst = true;
      continue;
    }

    if (!isValueOption(name)) {
      // A word without a dash is probably a stray value, so it gets a message of its own without
      // the pointer to --help.
      if (!name.starts_with("-")) {
        return failure("unexpected argument '" + name + "'");
      }
      return failure("unknown option '" + name + "' (see --help)");
    }
    const auto value = cursor.takeValue();
    // Fails only when the option is the last argument; "--ip=" does have a value, an empty one,
    // and passes.
    if (!value) {
      return failure(name + " needs a value");
    }
    const std::string text(*value);
    // Captures by reference and builds its message only when called, so it fits each plain number
    // option below.
    const auto badNumber = [&] { return failure(name + ": not a valid number: '" + text + "'"); };

    // A new option with a value needs its name in isValueOption and a branch in this chain.
    // Without the branch its value would be read and dropped without a message.
    if (name == "--port") {
      // The accepted range follows from the type of the field, so changing that type also changes
      // what the command line allows.
      if (!parseNumber(text, options.port)) {
        return badNumber();
      }
    } else if (name == "--count") {
      if (!parseNumber(text, options.count)) {
        return badNumber();
      }
    } else if (name == "--host-pattern") {
      // Stored with its "%d" untouched; buildAnnouncement puts the number in for each device.
      options.hostPattern = text;
    } else if (name == "--mac-base") {
      const auto mac = parseMacAddress(text);
      if (!mac) {
        return failure("--mac-base: expected six hex pairs like 02:00:00:00:00:01, got '" + text +
                       "'");
      }
      options.macBase = *mac;
    } else if (name == "--info") {
      options.info = text;
    } else if (name == "--ip") {
      options.ip = text;
    } else if (name == "--web-port") {
      // Kept as text and not checked as a number, because it only fills the announced Port: token.
      // No "%d" is replaced in it, unlike in --ip.
      options.webPort = text;
    } else if (name == "--http") {
      std::uint16_t port = 0;
      // Zero fits the type but is refused, because binding to port 0 lets the system choose a port
      // that no client would know. The local variable keeps httpPort unset until the check has
      // passed.
      if (!parseNumber(text, port) || port == 0) {
        return failure("--http: not a TCP port from 1 to 65535: '" + text + "'");
      }
      options.httpPort = port;
    } else if (name == "--payload-file") {
      // Only the path is kept. The file is read in main, so a missing one ends with status 1, not
      // with 2 as a bad command line does.
      options.payloadFile = text;
    } else if (name == "--delay-ms") {
      if (!parseNumber(text, options.delayMs)) {
        return badNumber();
      }
    } else if (name == "--jitter-ms") {
      if (!parseNumber(text, options.jitterMs)) {
        return badNumber();
      }
    } else if (name == "--seed") {
      if (!parseNumber(text, options.seed)) {
        return badNumber();
      }
    } else if (name == "--source") {
      // The order given is the order in which SimLoop deals the sources out to devices. Whether an
      // address can be used shows only when its endpoint is created.
      options.sources.push_back(text);
    } else if (name == "--request-log") {
      options.requestLog = text;
    } else if (name == "--loss") {
      // The type admits more than a percentage, so 101 parses and is refused by the second test.
      // Both 0 and 100 are valid, and losesAnswer() settles them without a random draw.
      if (!parseNumber(text, options.lossPercent) || options.lossPercent > 100) {
        return failure("--loss: not a percentage from 0 to 100: '" + text + "'");
      }
    } else if (name == "--start-after-ms") {
      if (!parseNumber(text, options.startAfterMs)) {
        return badNumber();
      }
    } else if (name == "--stop-after-ms" || name == "--change-after-ms") {
      // These fields are optional, so the number is parsed into a plain variable first. Zero
      // counts as given: "--change-after-ms 0" still needs a changed text, and "--stop-after-ms 0"
      // is refused later, as it cannot be after the start.
      std::uint32_t ms = 0;
      if (!parseNumber(text, ms)) {
        return badNumber();
      }
      (name == "--stop-after-ms" ? options.stopAfterMs : options.changeAfterMs) = ms;
    } else if (name == "--stagger-ms") {
      if (!parseNumber(text, options.staggerMs)) {
        return badNumber();
      }
    } else if (name == "--new-host-pattern") {
      options.newHostPattern = text;
    } else if (name == "--new-ip") {
      options.newIp = text;
    } else if (name == "--new-info") {
      options.newInfo = text;
    }
  }
  // Checked after the loop so that order does not matter: --new-ip may come before or after
  // --change-after-ms.
  if (const auto conflict = conflictIn(options)) {
    return failure(*conflict);
  }
  return result;
}

std::string usageText(std::string_view programName) {
  std::string text = "Usage: ";
  text += programName;
  // A raw string, so line breaks and quotes print as they stand; a closing parenthesis directly
  // followed by a double quote would end it early. The defaults and the request text are typed out
  // here, not taken from SimOptions or kDiscoveryRequest, so a change there must be repeated in
  // this text.
  text += R"( [OPTIONS]

Simulated devices that answer the discovery request. Listens for UDP on 0.0.0.0:PORT
(SO_REUSEADDR, so several simulators can share one port) and answers every datagram that is
exactly the 28-byte request "Discovery: Who is out there?" with one announcement per simulated
device, sent unicast to the requester's address and source port. Every other datagram is ignored.
Runs until SIGTERM or SIGINT.

An announcement is one datagram of space-separated tokens:
  <hostname> <MAC> [ip:<addr>] [Port:<port>] <info...>
In --host-pattern, --info, --ip and their --new-* forms every "%d" becomes the device number
(1..COUNT).

Options:
  --port N            port to listen on (default 30303)
  --count N           number of simulated devices (default 1; 0 only logs requests)
  --host-pattern TEXT host name of each device (default "sim-%d")
  --mac-base MAC      MAC of device 1; device k reports MAC+(k-1) (default 02:00:00:00:00:01)
  --info TEXT         trailing information tokens (default "Simulated device"; may be empty)
  --ip TEXT           add the token ip:TEXT (the address the device reports for itself)
  --web-port TEXT     add the token Port:TEXT (the device's web server port)
  --http PORT         serve each board's web page on TCP port PORT of every local address:
                      GET and HEAD of any path answer a small page, as a board's built-in web
                      server would (combine with --web-port PORT so the page is announced)
  --payload-file FILE send the bytes of FILE as is (any bytes) instead of the generated text,
                      once per device
  --delay-ms N        wait N ms after a request before answering (default 0)
  --jitter-ms N       add a random 0..N ms to each device's delay (default 0)
  --seed N            seed of the jitter and loss generators (default 1), so runs repeat
                      exactly
  --source ADDR       send answers from local address ADDR (repeatable; devices take the
                      sources round-robin). Each source is its own socket bound to ADDR and the
                      listening port, so answers leave from ADDR:PORT as a real device's would;
                      ADDR must be configured on an interface. Requests that arrive on a source
                      socket are answered too.
  --request-log FILE  append one line per request received: "request from ADDR:PORT"; the line
                      is written before any answer to that request leaves
  --burst             send all answers back to back with no pause, ignoring --delay-ms and
                      --jitter-ms; without it answers to one request leave at least 1 ms apart,
                      as separately answering devices would
  --loss PERCENT      lose this share of answers (0 to 100, default 0), drawn at random per
                      answer from --seed, as a link that drops datagrams would
  -h, --help          show this text

Boards that come, go and change, counted from the simulator's start:
  --start-after-ms N  boot after N ms: no request before is heard or answered (default 0)
  --stop-after-ms N   leave after N ms: answers due later are not sent (default never)
  --change-after-ms N give the changed answer from N ms on (needs one of the three below)
  --new-host-pattern TEXT, --new-ip TEXT, --new-info TEXT
                      what the changed answer says instead; the rest stays as before
  --stagger-ms N      device k boots, leaves and changes (k-1)*N ms later than device 1
                      (default 0), so boards come one after another

Prints one line per request on standard output and errors on standard error. Exit status 0 after
SIGTERM/SIGINT, 2 for a bad command line, 1 when a socket or file cannot be set up.
)";
  return text;
}

} // namespace vostrel::sim
