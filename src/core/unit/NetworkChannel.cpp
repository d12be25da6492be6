/*
 * Chooses the byte channel for a network device string and probes whether a port is available now.
 * ProbeDevice opens the port, sets its line and closes it again, reporting why it could not be
 * used. ProbeNetworkDevices runs one thread per server. Each thread probes that server's devices
 * in order, so a server taking one client at a time is asked once per device, and a server found
 * unreachable is not tried again.
 */
#include "core/unit/NetworkChannel.h"

#include <cctype>
#include <map>
#include <thread>

#include "core/unit/NetworkDevice.h"
#include "core/unit/PosixSerialPort.h"
#include "core/unit/Rfc2217SerialPort.h"
#include "core/unit/TcpSerialPort.h"

namespace zr415::unit {

std::unique_ptr<SerialPort> MakeNetworkChannel(const std::string& device) {
    if (!LooksLikeNetworkDevice(device)) return nullptr;
    NetworkDevice address;
    // Only a string that parses as rfc2217 gets the Telnet channel. A malformed string of either
    // scheme gets the raw TCP channel.
    if (ParseNetworkDevice(device, &address) && address.scheme == NetworkDevice::Scheme::Rfc2217)
        return std::make_unique<Rfc2217SerialPort>();
    return std::make_unique<TcpSerialPort>();
}

OpenError ProbeDevice(const std::string& device, const std::string& lineSettings,
                      SerialPort& local) {
    std::unique_ptr<SerialPort> network = MakeNetworkChannel(device);
    // `local` is used only for strings that are not network devices.
    SerialPort& port = network ? *network : local;
    NetworkDevice address;
    const bool raw = network && ParseNetworkDevice(device, &address) &&
                     address.scheme == NetworkDevice::Scheme::Socket;
    // For a raw socket, the connect bound is shortened by the settle time. The connect and the
    // wait for the connection to stay up then end within the full connect bound together.
    if (raw)
        static_cast<TcpSerialPort&>(port).SetConnectBoundMs(TcpSerialPort::kConnectBoundMs -
                                                            kSocketProbeSettleMs);
    OpenError error;
    if (!port.Open(device)) {
        error = port.LastOpenError();
    } else if (!port.Configure(lineSettings)) {
        error = port.LastOpenError();
    } else if (raw && !static_cast<TcpSerialPort&>(port).StaysOpen(kSocketProbeSettleMs)) {
        error = port.LastOpenError();
    }
    // The port is closed on every path, including after a failed Open.
    port.Close();
    // An error that has text but no reason is reported as Other, so callers that test only the
    // reason still see a failure.
    if (error.reason == OpenFailure::None && !error.text.empty()) error.reason = OpenFailure::Other;
    if (error.reason != OpenFailure::None && error.device.empty()) error.device = device;
    return error;
}

void ProbeNetworkDevices(const std::vector<std::string>& devices, const std::string& lineSettings,
                         std::vector<OpenError>* results) {
    // Only network entries are written below. Entries for local devices keep whatever the vector
    // held before, which is value-initialised for newly added slots.
    results->resize(devices.size());
    std::map<std::string, std::vector<std::size_t>> servers;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (!LooksLikeNetworkDevice(devices[i])) continue;
        std::string server = devices[i].substr(devices[i].find("://") + 3);
        for (char& c : server) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        servers[server].push_back(i);
    }
    std::vector<std::thread> probes;
    for (const auto& entry : servers) {
        // Each thread copies its own index list and writes only those entries of `results`. The
        // vector is not resized while the threads run.
        probes.emplace_back([&devices, &lineSettings, results, indexes = entry.second] {
            const OpenError* unreachable = nullptr;
            for (std::size_t i : indexes) {
                // A server that could not be reached once is not tried again in this probe:
                // that would cost the connect bound again.
                if (unreachable != nullptr) {
                    (*results)[i] = *unreachable;
                    (*results)[i].device = devices[i];
                    continue;
                }
                PosixSerialPort unused;  // network devices never reach it
                (*results)[i] = ProbeDevice(devices[i], lineSettings, unused);
                const OpenFailure r = (*results)[i].reason;
                // These four reasons mean the server itself could not be reached. Later devices on
                // the same server get a copy of this result with their own device string.
                if (r == OpenFailure::NoAddress || r == OpenFailure::Refused ||
                    r == OpenFailure::Unreachable || r == OpenFailure::NoAnswer)
                    unreachable = &(*results)[i];
            }
        });
    }
    // All probes finish before the results are returned.
    for (auto& t : probes) t.join();
}

}  // namespace zr415::unit
