/*
 * Probes one port at the unit's line settings without sending anything. Network devices go through
 * the channel probe. Local paths are opened, configured and closed here.
 */
#include "core/unit/PortProbe.h"

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/LineSettings.h"
#include "core/unit/NetworkChannel.h"
#include "core/unit/NetworkDevice.h"
#include "core/unit/PosixSerialPort.h"

namespace zr415::unit {

OpenError ProbeDevice(const std::string& device) {
    PosixSerialPort probe;
    // A network port: available once its server confirmed the line (or kept the connection).
    if (LooksLikeNetworkDevice(device))
        return ProbeDevice(device, FormatLineSettings(kUnitBaud), probe);
    OpenError error;
    if (!probe.Open(device)) return probe.LastOpenError();
    // A configure failure is replaced by this function's own BadSettings text naming the device.
    // The port is still closed below.
    if (!probe.Configure(FormatLineSettings(kUnitBaud))) {
        error.reason = OpenFailure::BadSettings;
        error.device = device;
        error.text = res::Text(res::sid::kPortRefusesLine, {device});
    }
    probe.Close();
    return error;
}

}  // namespace zr415::unit
