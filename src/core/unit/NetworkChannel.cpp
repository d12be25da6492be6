#include "core/unit/NetworkChannel.h"

#include "core/unit/NetworkDevice.h"
#include "core/unit/Rfc2217SerialPort.h"
#include "core/unit/TcpSerialPort.h"

namespace zr415::unit {

std::unique_ptr<SerialPort> MakeNetworkChannel(const std::string& device) {
    if (!LooksLikeNetworkDevice(device)) return nullptr;
    NetworkDevice address;
    if (ParseNetworkDevice(device, &address) && address.scheme == NetworkDevice::Scheme::Rfc2217)
        return std::make_unique<Rfc2217SerialPort>();
    return std::make_unique<TcpSerialPort>();
}

OpenError ProbeDevice(const std::string& device, const std::string& lineSettings,
                      SerialPort& local) {
    std::unique_ptr<SerialPort> network = MakeNetworkChannel(device);
    SerialPort& port = network ? *network : local;
    NetworkDevice address;
    const bool raw = network && ParseNetworkDevice(device, &address) &&
                     address.scheme == NetworkDevice::Scheme::Socket;
    OpenError error;
    if (!port.Open(device)) {
        error = port.LastOpenError();
    } else if (!port.Configure(lineSettings)) {
        error = port.LastOpenError();
    } else if (raw && !static_cast<TcpSerialPort&>(port).StaysOpen(kSocketProbeSettleMs)) {
        error = port.LastOpenError();
    }
    port.Close();
    if (error.reason == OpenFailure::None && !error.text.empty()) error.reason = OpenFailure::Other;
    if (error.reason != OpenFailure::None && error.device.empty()) error.device = device;
    return error;
}

}  // namespace zr415::unit
